#include "PrintRendering/ImageFile.h"

#include "PrintRendering/ImageFileHeif.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <limits>

namespace quillop::ImageFile {

namespace {
// What decoding a picture of this size and pixel format would allocate, in bytes; decoders allocate at least
// 32 bits a pixel.
std::int64_t decodedBytes(QSize size, QImage::Format format) {
    const int bits =
        format == QImage::Format_Invalid ? 32 : std::max(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
    return std::int64_t(size.width()) * size.height() * (bits / 8);
}
} // namespace

void loadDecoders() {
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // Asking whether a reader of that format can read makes it open the format's decoder.
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader(&empty, format).canRead();
    }
}

bool isTooLarge(QSize size) {
    return size.width() > 65'535 || std::int64_t(size.width()) * size.height() > maxPicturePixels;
}

Decoding decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > std::size_t(std::numeric_limits<qsizetype>::max()))
        return ImageImportError::unreadable();
    // Qt has no HEIF decoder of its own here.
    if (ImageFileHeif::recognises(bytes)) {
        if (auto picture = ImageFileHeif::decode(bytes)) return std::move(*picture);
        return ImageImportError::unreadable();
    }

    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return ImageImportError::unreadable();
    // The size its header gives decides first, so that a small file that claims a huge picture is refused as
    // one before its pixels are allocated; the reader keeps Qt's allocation limit besides. Auto-transform turns
    // the picture upright as its EXIF orientation says.
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const bool sized = size.isValid() && !size.isEmpty();
    const auto tooLarge = [&] { return ImageImportError::tooLarge(size.width(), size.height()); };
    if (sized && isTooLarge(size)) return tooLarge();
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) {
        const int limitMiB = QImageReader::allocationLimit();
        if (sized && limitMiB > 0 && decodedBytes(size, reader.imageFormat()) > std::int64_t(limitMiB) * 1024 * 1024)
            return tooLarge();
        return ImageImportError::unreadable();
    }
    return picture;
}

std::optional<QImage> image(std::span<const std::uint8_t> bytes) {
    Decoding decoded = decode(bytes);
    if (auto* picture = std::get_if<QImage>(&decoded)) return std::move(*picture);
    return std::nullopt;
}

std::optional<QImage> turned(const QImage& picture, int quarterTurns) {
    int q = quarterTurns & 3;
    if (q == 0) return picture;
    // Whole quarter turns are exact pixel moves in Qt; premultiplied ARGB keeps transparency through them.
    QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull()) return std::nullopt;
    QImage result = source.transformed(QTransform().rotate(90.0 * q));
    if (result.isNull()) return std::nullopt;
    return result;
}

} // namespace quillop::ImageFile
