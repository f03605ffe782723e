/*
 * Tests a point against a polygon by counting edge crossings.
 */
#include "PrintRendering/Photobooth/BoothGeometry.h"

namespace quillop {

bool evenOddContains(std::span<const BoothPoint> polygon, double x, double y) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const BoothPoint& a = polygon[i];
        const BoothPoint& b = polygon[j];
        // A level edge fails the first test, so the division never meets a zero height difference.
        if ((y < a.y) != (y < b.y) && x < (y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

} // namespace quillop
