#pragma once

#include "Paint/Bitmap.h"
#include "Paint/FontName.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillop::WordArt {

// The drawn text of a captured face (Chicago at 12 dots, Geneva at 9), plain, cropped to its ink; none when
// the text is blank or has no ink. The strike keeps its own size: the warp enlarges it.
std::optional<Bitmap> strikeText(std::string_view text, FontName font);

// The text as one line in the named system font at p pixels to the em, squeezed across by q: a picture
// ceil(2p + t·q) × ceil(2.2p) (t the line's typographic width) with the baseline round(1.5p) rows below the
// top and p dots before the pen, coverage of 128 or more as ink, cropped to its ink. Tabs and line breaks are
// drawn as spaces; characters the font lacks come from a font that has them. None when the font cannot be
// had, the picture cannot be allocated or nothing is inked.
std::optional<Bitmap> fontText(std::string_view text, const std::string& fontName, double p, double q);

// The trimmed text in the named system font with its ink f dots tall, squeezed across to at most a dots.
std::optional<Bitmap> fittedFontText(std::string_view text, const std::string& fontName, std::int64_t f,
                                     std::int64_t a);

} // namespace quillop::WordArt
