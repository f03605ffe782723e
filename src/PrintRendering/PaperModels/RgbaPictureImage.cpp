/*
 * Converts between QImage and RgbaPicture along two paths. One copies the rows, so that the two
 * sides are independent; the other wraps a shared picture's bytes in a QImage that holds a share
 * of its ownership. Both shared forms go through `over`, which checks the part and differs between
 * them only in the pixel format it declares.
 */
#include "PrintRendering/PaperModels/RgbaPictureImage.h"

#include <QColorSpace>

#include <cstring>

namespace quillop {

std::optional<RgbaPicture> rgbaPicture(const QImage& image) {
    if (image.isNull() || std::int64_t(image.width()) * image.height() > RgbaPicture::maxPixels) return std::nullopt;
    QImage source = image;
    // An image without a valid colour space keeps its values and is taken as sRGB.
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    source.convertTo(QImage::Format_RGBA8888_Premultiplied);
    // A conversion that could not allocate leaves a null image.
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

namespace {

// Read-only over the pixels of the part: a change to the image copies them first.
QImage over(std::shared_ptr<const RgbaPicture> picture, PixelRect part, QImage::Format format) {
    using Kept = std::shared_ptr<const RgbaPicture>;
    // A null picture, an empty part or one reaching past an edge gives a null image, so the
    // pointer below stays inside the pixels.
    if (!picture || part.width <= 0 || part.height <= 0 || part.x < 0 || part.y < 0 ||
        part.x + part.width > picture->width() || part.y + part.height > picture->height())
        return QImage();
    // The reference outlives the move of `picture` below, since the moved pointer still owns the
    // same object.
    const RgbaPicture& shown = *picture;
    // The stride is the whole picture's row, not the part's. In a picture 100 pixels wide, a part
    // at (10, 2) starts at byte 840 and its next row at 1240. The heap-held pointer is deleted by
    // the cleanup function when the last image sharing these bytes goes.
    QImage image(
        shown.pixels().data() + shown.offset(part.x, part.y), part.width, part.height, qsizetype(shown.width()) * 4,
        format, [](void* kept) { delete static_cast<Kept*>(kept); }, new Kept(std::move(picture)));
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace

QImage toImage(std::shared_ptr<const RgbaPicture> picture) {
    // The size is read before the pointer is moved away; a null picture becomes a 0 × 0 part,
    // which `over` refuses.
    const PixelRect whole{0, 0, picture ? picture->width() : 0, picture ? picture->height() : 0};
    return over(std::move(picture), whole, QImage::Format_RGBA8888_Premultiplied);
}

QImage toNativeImage(std::shared_ptr<const RgbaPicture> picture, PixelRect part) {
    return over(std::move(picture), part, QImage::Format_ARGB32_Premultiplied);
}

} // namespace quillop
