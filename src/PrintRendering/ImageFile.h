#pragma once

#include "PrintRendering/ImageFileError.h"
#include "PrintRendering/ImageFilePlacement.h"
#include "PrintRendering/Raster.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace quillop {

// Picture import: image file bytes to an upright decoded picture, and a decoded picture to a grey raster of a
// requested width. Pure functions without state; safe on any thread.
namespace ImageFile {

// The tallest raster a picture may become.
inline constexpr std::int64_t maxRows = 65535;

// The first picture of the bytes, turned upright as its EXIF orientation says; none when the bytes are not
// a picture the decoder reads (PNG, JPEG, HEIC, HEIF, …) or it would exceed the decoder's allocation limit.
std::optional<QImage> image(std::span<const std::uint8_t> bytes);
// The same operation under the name the rest of the rendering code uses.
inline std::optional<QImage> cgImage(std::span<const std::uint8_t> bytes) {
    return image(bytes);
}

// The picture turned clockwise by quarter turns (taken modulo 4, so −1 is 3); none when no canvas could be
// made. Transparency is kept.
std::optional<QImage> turned(const QImage& picture, int quarterTurns);

// The picture turned as asked, shrunk (never enlarged) to fit `width` dots and placed on white paper exactly
// `width` wide. Throws ImageImportError: tooTall above 65535 rows (before anything is drawn), unreadable when
// it cannot be turned or drawn.
Raster fittedRaster(const QImage& picture, int width, ImageAlignment alignment, ImageRotation rotation);
inline Raster raster(const QImage& picture, int width, ImageAlignment alignment, ImageRotation rotation) {
    return fittedRaster(picture, width, alignment, rotation);
}
// Decodes first; bytes that are not a picture throw unreadable.
Raster raster(std::span<const std::uint8_t> bytes, int width, ImageAlignment alignment, ImageRotation rotation);

// The picture scaled, up or down, to exactly `width` dots wide; not turned. Throws as fittedRaster does.
Raster scaledRaster(const QImage& picture, int width);

} // namespace ImageFile

} // namespace quillop
