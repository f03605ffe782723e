#include "PrintRendering/PaperModels/PaperBall.h"

#include "PrintRendering/PaperModels/Seeded.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillop {

std::optional<PaperBall> PaperBall::make(const RgbaPicture& picture, std::uint64_t seed, double s) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || !(s > 0)) return std::nullopt;

    // A fifth of the square root of the print's area, 24 to 60 points.
    const double radius = std::clamp(0.2 * std::sqrt(double(w) * double(h)) / s, 24.0, 60.0) * s;
    const double side = std::ceil(2.6 * radius);
    if (!(side <= double(RgbaPicture::maxPixels))) return std::nullopt;
    const std::int64_t width = std::max<std::int64_t>(w, std::int64_t(side));
    const std::int64_t height = std::max<std::int64_t>(h, std::int64_t(side));
    if (width * height > RgbaPicture::maxPixels) return std::nullopt;
    const double spacing = std::max(0.85 * radius, 12 * s);
    const double columns = std::ceil(double(width) / spacing) + 1;
    const double rows = std::ceil(double(height) / spacing) + 1;
    if (!(columns * rows <= double(maxFacets))) return std::nullopt;

    PaperBall ball;
    ball.width_ = int(width);
    ball.height_ = int(height);
    ball.sheet_ = {int((width - w) / 2), int((height - h) / 2), w, h};
    ball.radius_ = radius;
    ball.pixels_ = picture;
    ball.spacing_ = spacing;
    ball.columns_ = int(columns);
    ball.rows_ = int(rows);

    Seeded random(seed);
    ball.noise_ = Noise{random.next()};
    // The outline reads the noise at u × 1.6 + 10 and u × 5 + 30 for unit vectors u.
    ball.outline_ = NoiseWindow::covering(ball.noise_, 8.4, 8.4, 11.6, 11.6);
    ball.wobble_ = NoiseWindow::covering(ball.noise_, 25, 25, 35, 35);
    const std::size_t facets = std::size_t(ball.columns_) * std::size_t(ball.rows_);
    ball.points_.reserve(facets);
    ball.turns_.reserve(facets);
    ball.tones_.reserve(facets);
    constexpr double pi = std::numbers::pi;
    for (int i = 0; i < ball.rows_; ++i)
        for (int j = 0; j < ball.columns_; ++j) {
            // Each centre stays in the middle 70 % of its cell, so the nearest one is always among nine cells.
            const double jx = random.closed(0.15, 0.85);
            const double jy = random.closed(0.15, 0.85);
            const double turn = random.closed(-pi, pi);
            const double tilt = random.closed(0, 0.95);
            const double azimuth = random.closed(0, 2 * pi);
            ball.points_.push_back({(j + jx) * spacing, (i + jy) * spacing});
            ball.turns_.push_back(turn);
            // The facet normal against the light from the upper left and in front, (−0.45, −0.45, 0.77).
            ball.tones_.push_back(
                (std::cos(tilt) * 0.77 - 0.45 * std::sin(tilt) * (std::sin(azimuth) + std::cos(azimuth))) * 0.55 + 0.5);
        }
    return ball;
}

PaperBall::Nearest PaperBall::nearestFacet(Vec2 p) const {
    return nearestFacet(p, int(p.x / spacing_), int(p.y / spacing_));
}

PaperBall::Nearest PaperBall::nearestFacet(Vec2 p, int gx, int gy) const {
    Nearest nearest{0, INFINITY, INFINITY};
    // Squares of distances are compared first and a root is taken only for a candidate that can still place:
    // the root never orders two distances the other way round, so ties (after rounding) fall as they would.
    double second = INFINITY;
    for (int row = std::max(0, gy - 1); row <= std::min(rows_ - 1, gy + 1); ++row)
        for (int column = std::max(0, gx - 1); column <= std::min(columns_ - 1, gx + 1); ++column) {
            const int facet = row * columns_ + column;
            const Vec2 o = points_[std::size_t(facet)];
            const double dx = p.x - o.x;
            const double dy = p.y - o.y;
            const double square = dx * dx + dy * dy;
            if (square > second) continue;
            const double d = std::sqrt(square);
            if (d < nearest.d1) {
                nearest.d2 = nearest.d1;
                nearest.d1 = d;
                nearest.facet = facet;
            } else if (d < nearest.d2) {
                nearest.d2 = d;
            } else {
                continue;
            }
            second = nearest.d2 * nearest.d2;
        }
    return nearest;
}

} // namespace quillop
