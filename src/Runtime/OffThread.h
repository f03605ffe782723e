#pragma once

#include "Runtime/WorkPool.h"

#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quillop {

// How work is handed to other threads: the application's work pool unless a caller has its own way (the print
// server's long work takes its turn among a few).
using StartWork = void (*)(std::function<void()> work);
inline void startOnThreadPool(std::function<void()> work) {
    workPool().start(std::move(work));
}

// Runs blocking work (decoding a document, making a picture) on the application's work pool, or as `start` hands it
// on, and resumes the awaiting coroutine on its own thread with the work's value or error, so that the thread's
// event loop goes on meanwhile. The work starts only once the coroutine has suspended, and its resumption is
// queued to the coroutine's own thread (see CallOn.h). The awaiter lives in the suspended coroutine's frame until
// then; the work may use what that frame holds. `start` is called once with the work's whole round trip, which
// it must run exactly once, on any thread.
template <typename Work, typename Start = StartWork> class OffThread {
public:
    using Value = std::invoke_result_t<Work&>;

    explicit OffThread(Work work, Start start = &startOnThreadPool)
        : work_(std::move(work)), start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        start_([this, waiting] {
            try {
                value_.emplace(work_());
            } catch (...) {
                failure_ = std::current_exception();
            }
            QMetaObject::invokeMethod(
                home_.get(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }
    Value await_resume() {
        if (failure_) std::rethrow_exception(failure_);
        return std::move(*value_);
    }

private:
    Work work_;
    Start start_;
    // Made on the awaiting coroutine's thread, where the resumption goes.
    std::unique_ptr<QObject> home_ = std::make_unique<QObject>();
    std::optional<Value> value_;
    std::exception_ptr failure_;
};

template <typename Work> OffThread<Work> offThread(Work work) {
    return OffThread<Work>(std::move(work));
}

} // namespace quillop
