#pragma once

#include "Paint/Bitmap.h"
#include "PrintRendering/Dithering.h"
#include "PrintRendering/WordArt/WordArtStyle.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quillop::WordArt {

// A grey picture of any size, one byte a dot, row by row; 0 is black and 255 white paper.
struct Greys {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> values;
};

// Error diffusion left to right on every row from the top, never serpentine: below 128 is ink.
Bitmap diffusedDots(const Greys& greys, std::span<const KernelEntry> kernel, int divisor);
// A dot is ink where its grey is below the matrix's threshold at that dot.
Bitmap orderedDots(const Greys& greys, const ThresholdMatrix& matrix);

// The gradient fill of a bent line w × h with letters f tall: grey from 0 at the dark end to 235 at the light
// end, measured inside each column's own span so that it bends with the letters, then dithered.
Bitmap gradientMask(WordArtShape shape, std::int64_t w, std::int64_t f, std::int64_t h, WordArtDirection direction,
                    WordArtDither dither);

} // namespace quillop::WordArt
