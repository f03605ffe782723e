#pragma once

#include "PrintRendering/DocumentError.h"
#include "PrintRendering/DocumentPageBudget.h"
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

// Pages larger than this many pixels are refused before they are decoded: decoding one costs time in
// proportion to its pixels.
inline constexpr std::uint64_t maxPagePixels = std::uint64_t(1) << 28;

// What a raster page header says about its pixels.
struct RasterPageHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t bitsPerColor = 0;
    // Samples count ink: 0 is white paper.
    bool inverted = false;
};

// One page of compressed lines (URF and PWG share the scheme) as grey exactly `width` dots wide, decoded line
// group by line group straight into its place: a page as wide is copied, one within 2 dots is cut or padded
// white on the right, any other is scaled by area as its lines arrive. So a page needs no more than a line
// buffer and its rows at the paper's width, whatever size its header declares. The header's sizes are checked
// and the page counted in `budget` before anything is decoded; throws DecodingError.
Raster rasterPage(ByteReader& reader, const RasterPageHeader& header, int width, PageBudget& budget);

// The grey of one pixel of `pixel.size()` bytes: luminance of the first three samples, or the first sample
// alone for one or two; inverted samples count ink.
std::uint8_t grey(std::span<const std::uint8_t> pixel, std::uint32_t bitsPerColor, bool inverted);

} // namespace quillop::DocumentPages
