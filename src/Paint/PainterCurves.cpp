// The painter's curved shapes: ovals and rounded rectangles, filled and framed. Each row is one run of the
// shape, found from the ellipse through the row's centre; an outline is the outer run less the inner one.
#include "Paint/Painter.h"
#include "Paint/RoundHalfUp.h"

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

struct Run {
    std::int64_t start;
    std::int64_t end;
    bool isEmpty() const { return start >= end; }
};

// How far an ellipse size wide and high, sampled l rows below its top, stays in from its sides.
std::int64_t ellipseInset(std::int64_t l, std::int64_t wide, std::int64_t high) {
    const double halfWidth = double(wide) / 2, halfHeight = double(high) / 2;
    const double t = (double(l) + 0.5 - halfHeight) / halfHeight;
    return roundHalfUp(halfWidth - std::sqrt(std::max(0.0, 1 - t * t)) * halfWidth);
}

Run ovalRun(const Rect& r, std::int64_t y) {
    std::int64_t inset = ellipseInset(y - r.top, r.width(), r.height());
    return {r.left + inset, r.right - inset};
}

// Quarter-ellipse corners, each at most the rectangle's own width and height.
Run roundRectRun(const Rect& r, std::int64_t corner, std::int64_t y) {
    const std::int64_t ch = std::min(r.height(), corner), cw = std::min(r.width(), corner);
    std::int64_t inset = 0;
    if (cw > 0 && ch > 0) {
        const double band = double(ch) / 2;
        if (double(y) < double(r.top) + band)
            inset = ellipseInset(y - r.top, cw, ch);
        else if (double(y) >= double(r.bottom) - band)
            inset = ellipseInset(ch - (r.bottom - y), cw, ch);
    }
    return {r.left + inset, r.right - inset};
}

bool leavesHole(const Rect& r, std::int64_t pen) {
    return r.left + pen < r.right - pen && r.top + pen < r.bottom - pen;
}

} // namespace

void Painter::fillOval(const Rect& r) {
    if (r.isEmpty()) return;
    for (std::int64_t y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y) {
        Run run = ovalRun(r, y);
        span(y, run.start, run.end);
    }
}

// Draws the outer run of a row, less the inner run where there is one.
template <typename RunOf>
static void drawRing(Painter& painter, std::int64_t y, Run outer, const Rect& inner, bool hole, RunOf innerRun) {
    if (hole && y >= inner.top && y < inner.bottom) {
        Run in = innerRun(y);
        if (!in.isEmpty()) {
            painter.span(y, outer.start, in.start);
            painter.span(y, in.end, outer.end);
            return;
        }
    }
    painter.span(y, outer.start, outer.end);
}

void Painter::frameOval(const Rect& r, std::int64_t pen) {
    if (r.isEmpty()) return;
    const Rect inner = r.insetBy(pen);
    const bool hole = leavesHole(r, pen);
    for (std::int64_t y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y)
        drawRing(*this, y, ovalRun(r, y), inner, hole, [&](std::int64_t row) { return ovalRun(inner, row); });
}

void Painter::fillRoundRect(const Rect& r, std::int64_t corner) {
    if (r.left >= r.right) return;
    for (std::int64_t y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y) {
        Run run = roundRectRun(r, corner, y);
        span(y, run.start, run.end);
    }
}

void Painter::frameRoundRect(const Rect& r, std::int64_t corner, std::int64_t pen) {
    if (r.left >= r.right) return;
    const Rect inner = r.insetBy(pen);
    const std::int64_t outerCorner = std::max<std::int64_t>(corner, 0);
    const std::int64_t innerCorner = std::max<std::int64_t>(corner - 2 * pen, 0);
    const bool hole = leavesHole(r, pen);
    for (std::int64_t y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y)
        drawRing(*this, y, roundRectRun(r, outerCorner, y), inner, hole,
                 [&](std::int64_t row) { return roundRectRun(inner, innerCorner, row); });
}

} // namespace quillop
