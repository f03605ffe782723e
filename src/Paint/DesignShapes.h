#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

namespace quillop {

// A point of a sticker's 80 × 64 design space: x to the right, y downwards.
struct DesignPoint {
    double x = 0;
    double y = 0;
};

// A shape of the design space, as the test whether a design point lies inside it.
using DesignShape = std::function<bool(double x, double y)>;

// The shapes stickers are drawn from.
namespace DesignShapes {

// A rectangle with corners rounded to the radius; radius 0 is a plain rectangle.
DesignShape roundedRect(double left, double top, double right, double bottom, double radius);
DesignShape ellipse(double cx, double cy, double rx, double ry);
inline DesignShape circle(double cx, double cy, double r) {
    return ellipse(cx, cy, r, r);
}
// Closed, filled by the even-odd rule.
DesignShape polygon(std::vector<DesignPoint> points);
DesignShape unionOf(std::vector<DesignShape> shapes);
// The rounded rectangle turned by the angle about the design centre (40, 32).
DesignShape turnedRect(double left, double top, double right, double bottom, double radius, double angle);
DesignShape heart();
// A circle about (40, 25) with sixteen scallops on its rim.
DesignShape scallopedCircle();

// The corners of a star: `count` points `step` radians apart at the radius of each point, starting straight
// up (or at angle 0 when `fromZero`), each point's offset from the centre stretched by sx and sy.
std::vector<DesignPoint> starPoints(int count, double step, const std::function<double(int point)>& radius,
                                    DesignPoint centre, bool fromZero = false, double sx = 1, double sy = 1);
// Even points at the outer radius, odd ones at the inner.
inline std::function<double(int)> alternating(double outer, double inner) {
    return [=](int k) { return k % 2 == 0 ? outer : inner; };
}

} // namespace DesignShapes

} // namespace quillop
