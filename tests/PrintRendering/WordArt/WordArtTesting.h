#pragma once

#include "Paint/BundledFonts.h"
#include "Paint/DisplayFonts.h"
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
