#pragma once

#include "PrintRendering/MarkdownDocument.h"
#include "PrintRendering/MarkdownFace.h"
#include "PrintRendering/MarkdownWrap.h"
#include "PrintRendering/Raster.h"

#include <limits>
#include <vector>

namespace quillop {

// The working state of one markdown rendering: the raster grows downwards by white rows as lines need them
// and never shrinks while drawing.
struct Canvas {
    int width;
    Face base;      // the body face
    Raster raster;  // as wide as the layout
    int y = 0;      // where the next line starts
    int bottom = 0; // just below the last thing drawn
    int rowLimit;   // no line starts once bottom has passed it

    Canvas(int width, Face base, int rowLimit = std::numeric_limits<int>::max())
        : width(width), base(base), raster(width, 0), rowLimit(rowLimit) {}

    bool isFull() const { return bottom > rowLimit; }

    // Grows the raster with white rows to at least `rows` rows.
    void growTo(int rows);
    // Draws lines at x, one under another, each in the face's line height followed by the body's line gap,
    // until the canvas is full. Answers how many were drawn.
    std::size_t drawLines(const std::vector<StyledLine>& lines, int x, const Face& face);
    // Ends a line of the body's height at y, as when a block with no text still takes a line.
    void takeLine();

    // One line of styled characters at pen x and the current y.
    void drawLine(const StyledLine& line, int x, const Face& face);
    // A list marker in the body face at x on the current y; answers its width.
    int drawMarker(const MarkdownDocument::ListMarker& marker, int x);
    // A solid black bar from row `from` to the current y.
    void drawBar(int x, int thickness, int from);
    // The two diagonals of a square of side s, strokes t thick.
    void drawCross(int x0, int y0, int s, int t);
};

} // namespace quillop
