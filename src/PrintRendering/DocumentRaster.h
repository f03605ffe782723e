#pragma once

#include "PrintRendering/DocumentError.h"
#include "PrintRendering/Raster.h"

#include <cstdint>
#include <span>

namespace quillop::DocumentPages {

// Reads a raster stream front to back; running short throws DecodingError "it ends early".
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::span<const std::uint8_t> take(std::size_t n);
    std::uint8_t byte() { return take(1)[0]; }
    // Big-endian.
    std::uint32_t uint32();
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Pages larger than this many pixels are refused before anything is allocated.
inline constexpr std::uint64_t maxPagePixels = std::uint64_t(1) << 28;

// One page of compressed lines (URF and PWG share the scheme) as grey. Checks the header's sizes before
// allocating; throws DecodingError.
Raster rasterPage(ByteReader& reader, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                  std::uint32_t bitsPerColor, bool inverted);

// The grey of one pixel of `pixel.size()` bytes: luminance of the first three samples, or the first sample
// alone for one or two; inverted samples count ink.
std::uint8_t grey(std::span<const std::uint8_t> pixel, std::uint32_t bitsPerColor, bool inverted);

// The page at exactly `width` dots: as it is, padded or cut on the right when within 2 dots, else scaled.
// Throws DecodingError "couldn't scale …".
Raster fitted(Raster page, int width);

} // namespace quillop::DocumentPages
