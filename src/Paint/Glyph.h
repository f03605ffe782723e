#pragma once

#include "Paint/Bitmap.h"

#include <cstdint>

namespace quillop {

// The cell a strike draws every glyph into: its size, the column of the pen origin and the row just below
// the baseline, counted from the top.
struct Box {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t penX = 0;
    std::int64_t baseline = 0;

    bool operator==(const Box&) const = default;
};

// One character drawn into a fresh cell of its strike's box.
struct DrawnCharacter {
    Bitmap dots;
    std::int64_t advance = 0;
};

// One character as the renderer uses it: the ink cut from the drawn cell, 2 × penX + max(advance, 1) dots
// wide and ascent + descent rows high, with the pen origin at column penX and the baseline between rows
// ascent − 1 and ascent.
struct Glyph {
    Bitmap ink;
    std::int64_t advance = 0;

    bool operator==(const Glyph&) const = default;
};

} // namespace quillop
