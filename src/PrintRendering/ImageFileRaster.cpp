#include "PrintRendering/ImageFile.h"

#include "PrintRendering/ImageFileCanvas.h"

#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>

namespace quillop::ImageFile {

namespace {
// The picture, already at its final size, on white paper `width` wide with its left edge at column x.
Raster onWhitePaper(const QImage& picture, int width, int x) {
    Raster paper(width, picture.height());
    ImageFileCanvas::drawOnWhite(paper, picture, x);
    return paper;
}

// The picture resampled to exactly w × h with the best filter Qt has (area averaging when shrinking).
QImage resampled(const QImage& picture, int w, int h) {
    if (picture.width() == w && picture.height() == h) return picture;
    QImage result = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (result.isNull()) throw ImageImportError::unreadable();
    return result;
}
} // namespace

Raster fittedRaster(const QImage& picture, int width, ImageAlignment alignment, ImageRotation rotation) {
    QUILLOP_REQUIRE(width >= 1, "pictures are fitted to a positive width");
    auto upright = turned(picture, quarterTurns(rotation, picture.width(), picture.height()));
    if (!upright || upright->isNull()) throw ImageImportError::unreadable();
    const double turnedWidth = upright->width();
    const double turnedHeight = upright->height();

    // Shrink to fit, never enlarge.
    double scale = width < turnedWidth ? width / turnedWidth : 1.0;
    int w = int(std::min<std::int64_t>(width, std::llround(turnedWidth * scale)));
    int h = ImageFileCanvas::checkedRows(std::llround(turnedHeight * scale));

    int x = 0;
    switch (alignment) {
    case ImageAlignment::left:
        break;
    case ImageAlignment::center:
        x = (width - w) / 2;
        break;
    case ImageAlignment::right:
        x = width - w;
        break;
    }
    // Unscaled pictures are copied pixel for pixel.
    return onWhitePaper(scale < 1.0 ? resampled(*upright, w, h) : *upright, width, x);
}

Raster scaledRaster(const QImage& picture, int width) {
    QUILLOP_REQUIRE(width >= 1, "pictures are scaled to a positive width");
    if (picture.isNull()) throw ImageImportError::unreadable();
    int h = ImageFileCanvas::checkedRows(std::llround(double(picture.height()) * width / picture.width()));
    return onWhitePaper(resampled(picture, width, h), width, 0);
}

} // namespace quillop::ImageFile
