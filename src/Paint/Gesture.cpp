/*
 * Holds strokes and dragged ends to straight directions. Constraint remembers the axis it picked
 * from one call to the next, while constrainedEnd keeps nothing and decides afresh from its two
 * points.
 */
#include "Paint/Gesture.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

Point Constraint::constrain(Point point, bool shift) {
    if (!shift) return point;
    if (h && v) {
        // Undecided: the first clear move of two dots or more picks the axis; until then the stroke stays put.
        const std::int64_t dx = std::abs(point.x - origin.x);
        const std::int64_t dy = std::abs(point.y - origin.y);
        if (dx >= 2 && dy < dx) {
            // From origin (0, 0), (3, 1) gives (3, 0) and locks the row; (3, 3) is a tie and stays
            // undecided.
            v = false;
            return {point.x, origin.y};
        }
        if (dy > dx && dy >= 2) {
            h = false;
            return {origin.x, point.y};
        }
        return origin;
    }
    if (h) return {point.x, origin.y};
    if (v) return {origin.x, point.y};
    return point;
}

Point constrainedEnd(Point start, Point end, bool straight) {
    const std::int64_t dx = end.x - start.x;
    const std::int64_t dy = end.y - start.y;
    const std::int64_t m = std::min(std::abs(dx), std::abs(dy));
    const Point diagonal{start.x + (dx < 0 ? -m : m), start.y + (dy < 0 ? -m : m)};
    if (!straight) return diagonal;
    // From (0, 0), (3, 10) becomes (0, 10), but (6, 10) becomes the diagonal (6, 6).
    if (2 * std::abs(dx) < std::abs(dy)) return {start.x, end.y};
    if (2 * std::abs(dy) >= std::abs(dx)) return diagonal;
    return {end.x, start.y};
}

} // namespace quillop
