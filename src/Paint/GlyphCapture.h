#pragma once

#include "Paint/Glyph.h"

#include <cstdint>
#include <string_view>

namespace quillop {

// One character of a system font rasterised into a width × height cell with the pen origin at column penX
// and the baseline just above row `baseline`: coverage of at least one half is ink. The advance is the
// character's unhinted width rounded half up. A character the font lacks comes from a font that has it,
// else the font's missing-glyph box. A font that cannot be opened gives an all-paper cell.
DrawnCharacter captureGlyph(char32_t scalar, std::string_view fontName, std::int64_t size, std::int64_t width,
                            std::int64_t height, std::int64_t penX, std::int64_t baseline);

} // namespace quillop
