#pragma once

#include "PrintRendering/PaperModels/PaperPicture.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <coroutine>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quillop {

// Makes the PNG of a print's paper picture (at the pixels per dot of saved and copied files) on the thread
// pool, and resumes the awaiting coroutine on the main thread with it: a long print never holds up the
// windows. The awaiter lives in the suspended coroutine's frame until the resume.
class PaperPngOffMainThread {
public:
    explicit PaperPngOffMainThread(std::vector<Scanline> rows) : rows_(std::move(rows)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        QThreadPool::globalInstance()->start([this, waiting] {
            png_ = PaperPicture::pngData(rows_, PaperPicture::pngScale);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }
    std::optional<std::vector<std::uint8_t>> await_resume() { return std::move(png_); }

private:
    std::vector<Scanline> rows_;
    std::optional<std::vector<std::uint8_t>> png_;
};

} // namespace quillop
