#pragma once

#include "Paint/Bitmap.h"
#include "Paint/DisplayFonts.h"
#include "PrintRendering/WordArt/WordArtStyle.h"

#include <cstdint>
#include <optional>

namespace quillop::WordArt {

// The letters of a style drawn, fitted and bent: what the effects and fills work on.
struct Layout {
    // The letter height.
    std::int64_t f = 0;
    // The bent text, w × Hw.
    Bitmap bent;
};

// None when the trimmed text is blank, a display face has no installed font, or nothing is inked.
std::optional<Layout> layOut(const WordArtStyle& style, std::int64_t width, const DisplayFonts& fonts);

} // namespace quillop::WordArt
