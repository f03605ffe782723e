#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Pattern.h"
#include "Paint/Point.h"
#include "Paint/Rect.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quillop {

// Draws shapes into a bitmap through a pattern and a mode, clipped to a rectangle. Every dot goes through
// one rule: outside the clip it is skipped; inside, the pattern dot at the dot's own coordinates is written
// (mode copy) or only its ink is (mode or_). The pattern is thus fixed to the target, not to the shape.
// Filled shapes are drawn one span a row and outlines at most two spans a row.
//
// The fields may be changed between calls. The clip must lie within the target: the painter does not check
// the target's bounds again. Read the result back from `target` when drawing is done.
class Painter {
public:
    Pattern pattern = Pattern::black();
    PaintMode mode = PaintMode::copy;
    Rect clip;
    Bitmap target;

    // The clip is limited to the target, or is the whole target when none is given.
    explicit Painter(Bitmap target, std::optional<Rect> clip = std::nullopt);

    void plot(std::int64_t x, std::int64_t y);
    // Dots x0 … x1 − 1 of row y.
    void span(std::int64_t y, std::int64_t x0, std::int64_t x1);
    void fillRect(const Rect& r);
    // An outline pen dots thick inside the rectangle; a rectangle too small for a hole comes out filled.
    void frameRect(const Rect& r, std::int64_t pen);
    // The ellipse inscribed in the rectangle.
    void fillOval(const Rect& r);
    // The ellipse of r less the ellipse of r inset by pen.
    void frameOval(const Rect& r, std::int64_t pen);
    // Quarter-ellipse corners the corner size wide and high (at most the rectangle's own size).
    void fillRoundRect(const Rect& r, std::int64_t corner);
    void frameRoundRect(const Rect& r, std::int64_t corner, std::int64_t pen);
    // Bresenham's line with both ends; each point is the top-left corner of a pen × pen square.
    void line(Point from, Point to, std::int64_t pen);
    // The even–odd inside of the closed path through the points, sampled at dot centres.
    void fillPolygon(std::span<const Point> points);
    // A 16 × 16 brush, one integer a row with bit 15 the leftmost column, centred at (x, y).
    void stamp(std::span<const std::int64_t> brush, std::int64_t x, std::int64_t y);

private:
    // Writes dots x0 … x1 − 1 of a row already known to lie within the clip, x0 < x1 and both within it.
    void writeRun(std::int64_t y, std::int64_t x0, std::int64_t x1);
};

} // namespace quillop
