#include "PrintRendering/PaperModels/RgbaPictureImage.h"

#include <QColorSpace>

#include <cstring>

namespace quillop {

std::optional<RgbaPicture> rgbaPicture(const QImage& image) {
    if (image.isNull() || std::int64_t(image.width()) * image.height() > RgbaPicture::maxPixels) return std::nullopt;
    QImage source = image;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    source.convertTo(QImage::Format_RGBA8888_Premultiplied);
    if (source.isNull()) return std::nullopt;
    RgbaPicture picture(source.width(), source.height());
    const std::size_t rowBytes = std::size_t(source.width()) * 4;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(picture.pixels().data() + y * rowBytes, source.constScanLine(y), rowBytes);
    return picture;
}

QImage toImage(const RgbaPicture& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return image;
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const std::size_t rowBytes = std::size_t(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(image.scanLine(y), picture.pixels().data() + y * rowBytes, rowBytes);
    return image;
}

QImage toImage(std::shared_ptr<const RgbaPicture> picture) {
    using Kept = std::shared_ptr<const RgbaPicture>;
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return QImage();
    const RgbaPicture& shown = *picture;
    // Read-only over the pixels: a change to the image copies them first.
    QImage image(
        shown.pixels().data(), shown.width(), shown.height(), qsizetype(shown.width()) * 4,
        QImage::Format_RGBA8888_Premultiplied, [](void* kept) { delete static_cast<Kept*>(kept); },
        new Kept(std::move(picture)));
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace quillop
