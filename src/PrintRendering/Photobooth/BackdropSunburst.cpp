#include "PrintRendering/Photobooth/BackdropPainters.h"

#include <cmath>
#include <numbers>
#include <vector>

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
    // Each point's sector is needed three times (for itself, its left and its upper neighbour): computed once
    // a row, one column past the picture's right edge.
    const auto sectorRow = [&](int y) {
        std::vector<double> row(std::size_t(canvas.width()) + 1);
        for (int x = 0; x <= canvas.width(); ++x) row[std::size_t(x)] = sector(x, y);
        return row;
    };
    std::vector<double> below = sectorRow(0);
    for (int y = 0; y < canvas.height(); ++y) {
        const std::vector<double> here = std::move(below);
        below = sectorRow(y + 1);
        for (int x = 0; x < canvas.width(); ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            // A clear disc in the middle.
            if (dx * dx + dy * dy < (30 * s) * (30 * s)) continue;
            const double n = here[std::size_t(x)];
            // Ray edges one dot wide; odd sectors dotted one dot in nine, even ones white.
            const bool edge = here[std::size_t(x) + 1] != n || below[std::size_t(x)] != n;
            const bool dotted = std::fmod(n, 2) == 1 && x % 3 == 0 && y % 3 == 0;
            if (edge || dotted) canvas.set(x, y, BackdropCanvas::black);
        }
    }
}

} // namespace quillop
