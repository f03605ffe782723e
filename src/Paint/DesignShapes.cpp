/*
 * Builds sticker shapes as functions that answer whether a design point lies inside. Each builder
 * captures its measurements by value, so a shape can outlive the arguments it was made from, and
 * shapes combine by calling one another.
 */
#include "Paint/DesignShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace quillop::DesignShapes {

namespace {
bool insideRoundedRect(double left, double top, double right, double bottom, double r, double x, double y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // dx and dy measure how far the point lies beyond the rectangle shrunk by r, and are 0 within
    // its span, so only corners are cut. For a square from 0 to 10 with r = 3, point (1, 1) gives
    // 4 + 4 ≤ 9 and is inside; (0.5, 0.5) gives 12.5 and is outside.
    const double dx = std::max({left + r - x, x - (right - r), 0.0});
    const double dy = std::max({top + r - y, y - (bottom - r), 0.0});
    return dx * dx + dy * dy <= r * r;
}
} // namespace

DesignShape roundedRect(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) { return insideRoundedRect(left, top, right, bottom, radius, x, y); };
}

DesignShape ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double u = (x - cx) / rx;
        const double v = (y - cy) / ry;
        return u * u + v * v <= 1;
    };
}

DesignShape polygon(std::vector<DesignPoint> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        const std::size_t n = points.size();
        // Starts with the edge from the last point to the first, which closes the outline. With no
        // points the loop does not run and nothing is inside.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const DesignPoint& a = points[i];
            const DesignPoint& b = points[j];
            // Counts the edges crossed to the right of the point. The first test is half-open, so
            // a corner shared by two edges is not counted twice on the way through, and level
            // edges are skipped, which keeps the divisor from being 0.
            if ((y < a.y) != (y < b.y) && x < (y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

DesignShape unionOf(std::vector<DesignShape> shapes) {
    return [shapes = std::move(shapes)](double x, double y) {
        for (const DesignShape& shape : shapes)
            if (shape(x, y)) return true;
        return false;
    };
}

DesignShape turnedRect(double left, double top, double right, double bottom, double radius, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return [=](double x, double y) {
        // The point is turned, not the rectangle. At a quarter turn, point (40, 22) is tested as
        // (50, 32), so the rectangle's right side ends up pointing upwards.
        return insideRoundedRect(left, top, right, bottom, radius, 40 + c * (x - 40) - s * (y - 32),
                                 32 + s * (x - 40) + c * (y - 32));
    };
}

DesignShape heart() {
    return [](double x, double y) {
        const double u = (x - 40) / 23;
        // Flipped because y grows downwards; the lobes then lie at the top and the tip at the
        // bottom.
        const double v = (30 - y) / 23;
        const double a = u * u + v * v - 1;
        return a * a * a - u * u * v * v * v <= 0;
    };
}

DesignShape scallopedCircle() {
    return [](double x, double y) {
        const double dx = x - 40;
        const double dy = y - 25;
        // The rim's radius swings between 19 and 23, sixteen times in a full turn.
        return std::sqrt(dx * dx + dy * dy) <= 21 + 2 * std::cos(16 * std::atan2(dy, dx));
    };
}

std::vector<DesignPoint> starPoints(int count, double step, const std::function<double(int point)>& radius,
                                    DesignPoint centre, bool fromZero, double sx, double sy) {
    std::vector<DesignPoint> points;
    points.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        // With y downwards, minus a quarter turn is straight up: about (40, 32) at radius 10, the
        // first point is (40, 22).
        const double a = k * step - (fromZero ? 0 : std::numbers::pi / 2);
        const double r = radius(k);
        points.push_back({centre.x + sx * r * std::cos(a), centre.y + sy * r * std::sin(a)});
    }
    return points;
}

} // namespace quillop::DesignShapes
