#pragma once

#include "PrintRendering/DocumentPageBudget.h"
#include "PrintRendering/ImageFileError.h"
#include "PrintRendering/ImageFilePlacement.h"
#include "PrintRendering/Raster.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>

namespace quillop {

// Picture import: image file bytes to an upright decoded picture, and a decoded picture to a grey raster of a
// requested width. Pure functions without state; safe on any thread.
namespace ImageFile {

// Opens the decoder of every picture format that the platform reads now, rather than on first use: each is a
// library opened once and kept, and opening it later, when the process may have no descriptor to spare, would make
// a picture of that format read as no picture at all. At launch.
void loadDecoders();

// The tallest raster a picture may become.
inline constexpr std::int64_t maxRows = 65535;
// The most pixels a picture file may hold for the rasters made from its bytes: its decoding costs time in
// proportion to them even when it never holds them all.
inline constexpr std::int64_t maxPicturePixels = std::int64_t(1) << 26;

// Whether a picture of this stored size is more than may be decoded: wider than 65535 pixels, or of more than
// maxPicturePixels.
bool isTooLarge(QSize size);

// A decoded picture, or why there is none.
using Decoding = std::variant<QImage, ImageImportError>;

// The first picture of the bytes, turned upright as its EXIF orientation says. Refused with tooLarge when its
// header gives a size that isTooLarge, or its decoding would exceed the decoder's allocation limit (both before
// any pixel is decoded), and with unreadable when the bytes are not a picture the decoder reads (PNG, JPEG, HEIC,
// HEIF, …).
Decoding decode(std::span<const std::uint8_t> bytes);
// The picture that `decode` gives; none when it refuses.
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
// The same from image file bytes, scaled while they decode, so that a picture never needs its own size in
// memory however large its header says it is (PNG row by row, JPEG decoded at a reduced size; other formats
// decoded whole within the reader's allocation limit, then scaled a line at a time). Bytes that are not a
// picture throw unreadable; a picture that isTooLarge throws tooLarge, and one too tall for the width tooTall,
// both before any pixel is decoded. Once `cancel` fires, it throws DocumentPages::Cancelled within a few rows.
Raster raster(std::span<const std::uint8_t> bytes, int width, ImageAlignment alignment, ImageRotation rotation,
              const Cancellation& cancel = {});

// The picture scaled, up or down, to exactly `width` dots wide; not turned. Throws as fittedRaster does.
Raster scaledRaster(const QImage& picture, int width);
// The same from image file bytes, upright as the file's orientation says, scaled while they decode as `raster`
// is. `beforeDecoding` is told the rows once they are known, before any pixel is decoded, and may throw.
Raster scaledRaster(std::span<const std::uint8_t> bytes, int width,
                    const std::function<void(int rows)>& beforeDecoding = {}, const Cancellation& cancel = {});

} // namespace ImageFile

} // namespace quillop
