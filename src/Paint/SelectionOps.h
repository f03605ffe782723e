#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Selection.h"

#include <cstdint>

namespace quillop {

// Dot (x, y) from (width − 1 − x, y).
Bitmap flippedLeftRight(const Bitmap& image);
// Dot (x, y) from (x, height − 1 − y).
Bitmap flippedTopBottom(const Bitmap& image);

// The outline around the ink: each ink dot inks its left neighbour and the dot k − 1 to its right, then each
// ink dot of that inks the dot above and the dot k − 1 below, and the original ink becomes paper. k = 2 gives
// a one-dot ring; k = 3 thickens the right and bottom sides. Dots beyond the edges are lost.
Bitmap traceEdgeDots(const Bitmap& source, std::int64_t k);

// Writes a lifted selection's dots (those its mask covers, every one without a mask), ink and paper alike, at
// its place in the bitmap; dots outside the bitmap are skipped. Nothing for a selection without an image.
void stampSelection(const Selection& selection, Bitmap& into);

} // namespace quillop
