#pragma once

#include <span>

namespace quillop {

// A point of the booth's pictures in real numbers: x to the right, y downwards (in hat space y points up).
struct BoothPoint {
    double x = 0;
    double y = 0;

    bool operator==(const BoothPoint&) const = default;
};

// The even-odd rule shared by the backdrops' stars and the hats' polygons: walking the edges from each vertex
// to the one before it (the first closing the path with the last), a crossing to the right of (x, y) flips
// the answer.
// Within the circle, its edge included.
inline bool withinCircle(double x, double y, BoothPoint centre, double radius) {
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    return dx * dx + dy * dy <= radius * radius;
}

bool evenOddContains(std::span<const BoothPoint> polygon, double x, double y);

} // namespace quillop
