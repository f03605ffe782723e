#include "Quillop/Layers/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

// One coordinate of the curve at parameter u, with end points 0 and 1 and control values a and b.
double bezier(double a, double b, double u) {
    const double v = 1 - u;
    return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
}

double bezierSlope(double a, double b, double u) {
    const double v = 1 - u;
    return 3 * v * v * a + 6 * v * u * (b - a) + 3 * u * u * (1 - b);
}

} // namespace

double TimingFunction::value(double time) const {
    const double t = std::clamp(time, 0.0, 1.0);
    if (*this == linear() || t == 0 || t == 1) return t;
    // Find the curve parameter whose x is t: Newton steps, falling back to bisection where the slope is flat.
    double u = t;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, u) - t;
        if (std::abs(error) < 1e-9) return bezier(y1, y2, u);
        const double slope = bezierSlope(x1, x2, u);
        if (std::abs(slope) < 1e-6) break;
        u = std::clamp(u - error / slope, 0.0, 1.0);
    }
    double low = 0;
    double high = 1;
    u = t;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(x1, x2, u);
        if (std::abs(x - t) < 1e-9) break;
        (x < t ? low : high) = u;
        u = (low + high) / 2;
    }
    return bezier(y1, y2, u);
}

} // namespace quillop
