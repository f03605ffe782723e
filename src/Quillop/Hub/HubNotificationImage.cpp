#include "Quillop/Hub/HubNotificationImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace quillop {

namespace {

// A print is 384 dots wide and may be very long; the picture only has to be recognisable.
constexpr int largestSide = 512;
// Pictures beyond this many pixels are not decoded at all (a long print is still far below it).
constexpr qint64 largestDecoded = 384LL * 100'000;

} // namespace

std::optional<HubNotificationImage> hubNotificationImage(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > largestDecoded) return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    if (image.width() > largestSide || image.height() > largestSide)
        image = image.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);

    HubNotificationImage result;
    result.width = image.width();
    result.height = image.height();
    result.rowStride = static_cast<int>(image.bytesPerLine());
    result.data = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return result;
}

QDBusArgument& operator<<(QDBusArgument& argument, const HubNotificationImage& image) {
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, HubNotificationImage& image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
        image.channels >> image.data;
    argument.endStructure();
    return argument;
}

} // namespace quillop
