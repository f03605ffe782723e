#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Point.h"

#include <cstdint>
#include <span>

namespace quillop {

// The face styles as dot operations on rendered text.

// A copy in which every ink dot also inks the dots at the offsets (those inside); only the input is read, so
// spreading does not cascade.
Bitmap spreadInk(const Bitmap& ink, std::span<const Point> offsets);
// Each ink dot (x, y) moved to (x + ⌊(pivot − y) / 2⌋, y); dots moved off the sides are lost.
Bitmap slantInk(const Bitmap& ink, std::int64_t pivotRow);
// The ink spread by every offset from (first, first) to (last, last), less the ink itself: an outline.
Bitmap ringInk(const Bitmap& ink, std::int64_t first, std::int64_t last);

} // namespace quillop
