#include "PrintRendering/ImageFile.h"

#include "PrintRendering/ImageFileHeif.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QTransform>

#include <limits>

namespace quillop::ImageFile {

std::optional<QImage> image(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > std::size_t(std::numeric_limits<qsizetype>::max())) return std::nullopt;
    // Qt has no HEIF decoder of its own here.
    if (ImageFileHeif::recognises(bytes)) return ImageFileHeif::decode(bytes);

    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    // The reader keeps Qt's allocation limit, so a small file that claims a huge picture is refused before
    // its pixels are allocated. Auto-transform turns the picture upright as its EXIF orientation says.
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) return std::nullopt;
    return picture;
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
