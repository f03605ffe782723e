/*
 * Works edge by edge with min and max; rectangles that do not overlap intersect to crossed or
 * equal edges, which isEmpty reports.
 */
#include "Paint/Rect.h"

#include <algorithm>

namespace quillop {

Rect Rect::enclosing(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Rect Rect::intersection(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

} // namespace quillop
