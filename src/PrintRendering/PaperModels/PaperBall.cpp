#include "PrintRendering/PaperModels/PaperBall.h"

#include "PrintRendering/PaperModels/RowBlocks.h"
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
    if (!(side <= double(maxPixels))) return std::nullopt;
    const std::int64_t width = std::max<std::int64_t>(w, std::int64_t(side));
    const std::int64_t height = std::max<std::int64_t>(h, std::int64_t(side));
    if (width * height > maxPixels) return std::nullopt;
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
    ball.shapePixels();
    ball.measureSpans();
    return ball;
}

PaperBall::Ray PaperBall::ray(int i, int l) const {
    // The picture's own centre: the canvas centre whenever the margins are even, and never half a pixel off
    // the picture when they are odd, so that the flat sheet covers exactly the picture's pixels.
    const Vec2 c{sheet_.x + sheet_.width / 2.0, sheet_.y + sheet_.height / 2.0};
    Ray ray;
    ray.delta = Vec2{i + 0.5, l + 0.5} - c;
    ray.r = length(ray.delta);
    ray.u = ray.r == 0 ? Vec2{1, 0} : ray.delta / ray.r;
    ray.rectR = INFINITY;
    if (std::abs(ray.u.x) > 1e-9) ray.rectR = sheet_.width / 2.0 / std::abs(ray.u.x);
    if (std::abs(ray.u.y) > 1e-9) ray.rectR = std::min(ray.rectR, sheet_.height / 2.0 / std::abs(ray.u.y));
    return ray;
}

void PaperBall::shapePixels() {
    const std::size_t count = std::size_t(width_) * std::size_t(height_);
    facetOf_.resize(count);
    lumps_.resize(count);
    wobbles_.resize(count);
    // The outline reads the noise at u × 1.6 + 10 and u × 5 + 30 for unit vectors u.
    const NoiseWindow lump = NoiseWindow::covering(noise_, 8.4, 8.4, 11.6, 11.6);
    const NoiseWindow wobble = NoiseWindow::covering(noise_, 25, 25, 35, 35);
    inRowBlocks(0, height_, [&](int first, int end) {
        for (int l = first; l < end; ++l)
            for (int i = 0; i < width_; ++i) {
                const std::size_t at = std::size_t(l) * std::size_t(width_) + std::size_t(i);
                const Ray r = ray(i, l);
                lumps_[at] = (0.86 + 0.28 * lump.value(r.u.x * 1.6 + 10, r.u.y * 1.6 + 10)) * radius_ - r.rectR;
                wobbles_[at] = (wobble.value(r.u.x * 5 + 30, r.u.y * 5 + 30) - 0.5) * radius_ * 0.5;
                const Nearest nearest = nearestFacet({i + 0.5, l + 0.5});
                facetOf_[at] = nearest.facet | (nearest.d2 - nearest.d1 < 1.2 ? crease : 0);
            }
    });
}

void PaperBall::measureSpans() {
    // The centre's offsets from the pixel centres are whole or half: each size's whole part names it.
    const double cx = sheet_.x + sheet_.width / 2.0;
    const double cy = sheet_.y + sheet_.height / 2.0;
    spanColumns_ = int(std::max(std::abs(0.5 - cx), std::abs(width_ - 0.5 - cx))) + 1;
    const int rows = int(std::max(std::abs(0.5 - cy), std::abs(height_ - 0.5 - cy))) + 1;
    spans_.resize(std::size_t(spanColumns_) * std::size_t(rows) * 2);
    // The pixels right of and below the centre, by the offsets' whole parts.
    const int i0 = int(std::ceil(cx - 0.5));
    const int l0 = int(std::ceil(cy - 0.5));
    inRowBlocks(0, rows, [&](int first, int end) {
        for (int b = first; b < end; ++b)
            for (int a = 0; a < spanColumns_; ++a) {
                const Ray r = ray(i0 + a, l0 + b);
                const std::size_t at = (std::size_t(b) * std::size_t(spanColumns_) + std::size_t(a)) * 2;
                spans_[at] = r.r;
                spans_[at + 1] = r.rectR;
            }
    });
}

PaperBall::Nearest PaperBall::nearestFacet(Vec2 p) const {
    const int gx = int(p.x / spacing_);
    const int gy = int(p.y / spacing_);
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
