#include "PrintRendering/Photobooth/BackdropPainters.h"

#include <cmath>
#include <numbers>

namespace quillop {

void paintSunburst(BackdropCanvas& canvas, int variant) {
    constexpr double pi = std::numbers::pi;
    const double s = canvas.scale();
    const double cx = 0.5 * canvas.width();
    const double cy = 0.42 * canvas.height();
    const double turn = variant * pi / 40;
    // Twenty sectors of 18°, turned by 4.5° a variant step.
    const auto sector = [&](double px, double py) {
        const double a = std::fmod(std::fmod(std::atan2(py - cy, px - cx) + turn, 2 * pi) + 2 * pi, 2 * pi);
        return std::floor(a / (pi / 10));
    };
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            // A clear disc in the middle.
            if (dx * dx + dy * dy < (30 * s) * (30 * s)) continue;
            const double n = sector(x, y);
            // Ray edges one dot wide; odd sectors dotted one dot in nine, even ones white.
            const bool edge = sector(x + 1, y) != n || sector(x, y + 1) != n;
            const bool dotted = std::fmod(n, 2) == 1 && x % 3 == 0 && y % 3 == 0;
            if (edge || dotted) canvas.set(x, y, BackdropCanvas::black);
        }
}

} // namespace quillop
