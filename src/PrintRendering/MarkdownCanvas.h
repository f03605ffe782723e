#pragma once

#include "PrintRendering/MarkdownDocument.h"
#include "PrintRendering/MarkdownFace.h"
#include "PrintRendering/MarkdownWrap.h"
#include "PrintRendering/Raster.h"

#include <optional>
#include <vector>

namespace quillop {

// The working state of one markdown rendering: the raster grows downwards by white rows as lines need them
// and never shrinks while drawing. Rows are counted from the top of the rendering; the raster holds them from
// `origin` on, which stays 0 unless a row limit has been passed before anything printable was drawn.
struct Canvas {
    int width;
    Face base;      // the body face
    Raster raster;  // as wide as the layout
    int y = 0;      // where the next line starts
    int bottom = 0; // just below the last thing drawn
    int origin = 0; // the rendering's row that is the raster's first
    // Past this many rows (`bottom` beyond it), drawing stops as soon as anything printable has been drawn.
    std::optional<int> limit;

    // Thrown out of drawing once the rows pass the limit and something printable has been drawn; `rows` is
    // what the rendering has at least.
    struct LimitPassed {
        int rows = 0;
    };

    Canvas(int width, Face base, std::optional<int> limit = std::nullopt)
        : width(width), base(base), raster(width, 0), limit(limit) {}

    // Grows the raster with white rows to at least `rows` rows of the rendering.
    void growTo(int rows);
    // Fills a rectangle of the rendering, clipped to the raster.
    void fill(int x, int top, int w, int h, std::uint8_t value);
    // Draws a line at x and y, in the face's line height, and moves y below it by the body's line gap.
    void drawLineAndMoveDown(const StyledLine& line, int x, const Face& face);
    // What wrapping gives to draw its lines at x, one under another.
    LineSink linesAt(int x, const Face& face);
    // Ends a line of the body's height at y, as when a block with no text still takes a line.
    void takeLine();
    // Sets the bottom after something was drawn from row `top` down to it, and stops past the limit.
    void placed(int top, int newBottom);
    // Whether anything drawn so far prints: a pixel darker than the rows' threshold of 128.
    bool inked() const;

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
