#include "Quillop/ScreenPaper/PaperActions.h"
#include "Quillop/ScreenPaper/PaperPng.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace quillop {

QCoro::Task<bool> PaperActions::copy(PrintJob job) {
    const std::optional<std::vector<std::uint8_t>> png = co_await paperPngOffThread(std::move(job.rows));
    if (!png || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) co_return false;
    const QByteArray bytes(reinterpret_cast<const char*>(png->data()), qsizetype(png->size()));
    const QImage image = QImage::fromData(bytes, "PNG");
    if (image.isNull()) co_return false;
    // The PNG as it is, and the image itself, which the clipboard offers in every image format that a
    // pasting program asks for.
    auto* data = new QMimeData();
    data->setData(QStringLiteral("image/png"), bytes);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    co_return true;
}

} // namespace quillop
