#pragma once

#include "Paint/DisplayFonts.h"
#include "Paint/Pattern.h"
#include "PrintRendering/WordArt/WordArtCompose.h"
#include "PrintRendering/WordArt/WordArtStyle.h"

#include <cstdint>
#include <optional>

namespace quillop {

// A style drawn at most `width` dots wide (given at least its margins and 8 dots): the text in its font, bent,
// with its effect and fill. `pattern` fills the pattern fill; `fonts` finds the system fonts of display faces.
// None when the text is blank, a display face has no installed font or nothing is inked. Safe on any thread.
std::optional<WordArtPicture> renderWordArt(const WordArtStyle& style, std::int64_t width, const Pattern& pattern,
                                            const DisplayFonts& fonts);

} // namespace quillop
