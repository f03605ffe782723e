#pragma once

#include "Paint/BundledFonts.h"
#include "Paint/DisplayFonts.h"
#include "Paint/Pattern.h"
#include "PrintRendering/WordArt/WordArtStyle.h"

#include <string>

namespace quillop::test {

// Registers the display faces and the strikes once; true when every display face is installed.
inline bool useBundledFonts() {
    static const bool complete = BundledFonts::setUp().complete();
    return complete;
}

inline DisplayFonts displayFonts() {
    useBundledFonts();
    return BundledFonts::standardChoice();
}

inline WordArtStyle style(std::string text, FontName font, WordArtShape shape = WordArtShape::straight,
                          WordArtFill fill = WordArtFill::black, WordArtEffect effect = WordArtEffect::none) {
    return {std::move(text),     font, shape, WordArtSize::medium, fill, effect, WordArtDirection::down,
            WordArtDither::bayer};
}

} // namespace quillop::test

namespace quillop::test {

// Diagonal stripes for the pattern fill.
inline Pattern stripes() {
    return Pattern({0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11});
}

} // namespace quillop::test
