#include "PrintRendering/PaperModels/PaperBall.h"

#include "PrintRendering/PaperModels/RowBlocks.h"
#include "PrintRendering/PaperModels/RowWorkers.h"
#include "PrintRendering/PaperModels/Smoothstep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace quillop {

namespace {

std::uint8_t byte(double v) {
    return std::uint8_t(std::clamp(v, 0.0, 255.0));
}

} // namespace

// What every pixel of one frame shares.
struct PaperBall::Frame {
    double e = 0;
    double e2 = 0;
    double wobble = 0;
    Vec2 c;
    double hw = 0;
    double hh = 0;
    std::vector<Vec2> rotations; // cos and sin of each facet's turn at this progress
    // No pixel further than this from the centre lies inside the outline, in any direction.
    double reach = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Where the rows go: the area's top-left pixel at `pixels`, rows `stride` bytes apart.
struct PaperBall::Target {
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    PixelRect area;
    bool bgra = false;

    std::uint8_t* at(int i, int l) const {
        return pixels + std::size_t(l - area.y) * stride + std::size_t(i - area.x) * 4;
    }
};

PaperBall::Frame PaperBall::frameAt(double progress) const {
    Frame frame;
    const double k = std::clamp(progress, 0.0, 1.0);
    frame.e = smoothstep(k);
    frame.e2 = frame.e * frame.e;
    frame.wobble = std::sin(std::numbers::pi * frame.e);
    // The picture's own centre: the canvas centre whenever the margins are even, and never half a pixel off
    // the picture when they are odd, so that the flat sheet covers exactly the picture's pixels.
    frame.c = {sheet_.x + sheet_.width / 2.0, sheet_.y + sheet_.height / 2.0};
    frame.hw = sheet_.width / 2.0;
    frame.hh = sheet_.height / 2.0;
    const double diagonal = std::sqrt(frame.hw * frame.hw + frame.hh * frame.hh);
    frame.reach = diagonal + (1.14 * radius_ - diagonal) * frame.e + 0.25 * radius_ * frame.wobble + 1;
    // Only the square around the centre that the outline can reach is visited.
    frame.left = std::max(0, int(std::floor(frame.c.x - frame.reach)));
    frame.right = std::min(width_, int(std::ceil(frame.c.x + frame.reach)) + 1);
    frame.top = std::max(0, int(std::floor(frame.c.y - frame.reach)));
    frame.bottom = std::min(height_, int(std::ceil(frame.c.y + frame.reach)) + 1);
    return frame;
}

PixelRect PaperBall::reach(double progress) const {
    const Frame frame = frameAt(progress);
    return {frame.left, frame.top, std::max(0, frame.right - frame.left), std::max(0, frame.bottom - frame.top)};
}

RgbaPicture PaperBall::image(double progress) const {
    RgbaPicture canvas(width_, height_);
    const PixelRect area = reach(progress);
    if (area.width > 0 && area.height > 0)
        render(progress, area, canvas.pixels().data() + canvas.offset(area.x, area.y), std::size_t(width_) * 4, false);
    return canvas;
}

void PaperBall::render(double progress, PixelRect area, std::uint8_t* pixels, std::size_t stride, bool bgra,
                       RowWorkers* workers) const {
    Frame frame = frameAt(progress);
    frame.rotations.resize(turns_.size());
    for (std::size_t f = 0; f < turns_.size(); ++f) {
        const double theta = turns_[f] * frame.e;
        frame.rotations[f] = {std::cos(theta), std::sin(theta)};
    }
    const Target target{pixels, stride, area, bgra};
    // Every pixel depends on the frame alone, so blocks of rows render side by side.
    const std::function<void(int, int)> rows = [&](int first, int end) { renderRows(frame, target, first, end); };
    if (workers != nullptr)
        workers->run(area.y, area.y + area.height, rows);
    else
        inRowBlocks(area.y, area.y + area.height, rows);
}

void PaperBall::renderRows(const Frame& frame, const Target& target, int firstRow, int endRow) const {
    const double e = frame.e;
    const Vec2 c = frame.c;
    const std::uint8_t* source = pixels_.pixels().data();
    // The red and blue bytes' places.
    const int red = target.bgra ? 2 : 0;
    const int blue = 2 - red;
    // A pixel inside the outline lies no further than `frame.reach` from the centre, and no further than `grow`
    // from the sheet's rectangle (its distance along its ray beyond the rectangle's edge is at most the outline's
    // reach less the rectangle's): only the columns of each row inside both bounds, and a pixel more, are visited.
    // Early in the crumpling this leaves out most of the square, whose pixels all lie beyond the outline.
    const double grow = 1.14 * radius_ * e + 0.25 * radius_ * frame.wobble + 1;
    for (int l = firstRow; l < endRow; ++l) {
        // The area's pixels that the outline does not reach stay transparent.
        std::memset(target.at(target.area.x, l), 0, std::size_t(target.area.width) * 4);
        if (l < frame.top || l >= frame.bottom) continue;
        const double py = l + 0.5;
        const double dy = std::abs(py - c.y);
        if (dy > frame.hh + grow || dy > frame.reach) continue;
        const double across = std::min(frame.hw + grow, std::sqrt(frame.reach * frame.reach - dy * dy)) + 1;
        const int left = std::max({frame.left, target.area.x, int(std::floor(c.x - across - 0.5))});
        const int right =
            std::min({frame.right, target.area.x + target.area.width, int(std::ceil(c.x + across - 0.5)) + 1});
        const std::size_t row = std::size_t(l) * std::size_t(width_);
        for (int i = left; i < right; ++i) {
            const Vec2 p{i + 0.5, py};
            const Ray way = ray(i, l);
            const Vec2 delta = way.delta;
            const double r = way.r;
            const double rectR = way.rectR;

            // The outline: the sheet's rectangle pulled into a lumpy circle, with a coarse wobble half way.
            // Noise values lie in [0, 1), so the outline reaches no further than this; pixels beyond it are
            // left without reading their noise terms (the slack covers rounding).
            const double reach = rectR + (1.14 * radius_ - rectR) * e + 0.25 * radius_ * frame.wobble;
            if (r > reach + 1e-9 * (rectR + radius_)) continue;
            const double g = rectR + lumps_[row + std::size_t(i)] * e + wobbles_[row + std::size_t(i)] * frame.wobble;
            if (r >= g) continue;

            // The source point: pulled in towards the centre along u, turned about the facet's centre.
            const std::int32_t facet = facetOf_[row + std::size_t(i)];
            const std::size_t f = std::size_t(facet & creaseFree);
            const double pull = rectR / g;
            const double spread = pull + (1 - pull) * e;
            const Vec2 o = points_[f];
            const Vec2 v = (p - o) * spread;
            const Vec2 turn = frame.rotations[f];
            const Vec2 q = c + (o - c) * pull + Vec2{v.x * turn.x - v.y * turn.y, v.x * turn.y + v.y * turn.x};
            const double sx = q.x - sheet_.x;
            const double sy = q.y - sheet_.y;
            const int x = sx <= 0 ? 0 : sx >= sheet_.width - 1 ? sheet_.width - 1 : int(sx);
            const int y = sy <= 0 ? 0 : sy >= sheet_.height - 1 ? sheet_.height - 1 : int(sy);

            const std::uint8_t* from = source + pixels_.offset(x, y);
            double a = 1;
            double r0 = 251;
            double g0 = 250;
            double b0 = 246;
            if (from[3] == 0) {
                // Blank paper shows between and around the print once the crumpling is under way.
                if (e <= 0.1) continue;
            } else if (from[3] == 255) {
                r0 = from[0];
                g0 = from[1];
                b0 = from[2];
            } else {
                a = from[3] / 255.0;
                r0 = from[0] / a;
                g0 = from[1] / a;
                b0 = from[2] / a;
            }

            double shade = 1 + (tones_[f] - 1) * frame.e2;
            if (facet & crease) shade -= 0.1 * frame.e2;
            const double rim = r / g;
            shade = shade * (1 - 0.38 * e * (rim * rim * rim)) * (1 - (delta.x + delta.y) * 0.1 * e / (1.42 * g));

            std::uint8_t* to = target.at(i, l);
            if (a == 1) { // times 1 changes nothing
                to[red] = byte(r0 * shade);
                to[1] = byte(g0 * shade);
                to[blue] = byte(b0 * shade);
                to[3] = 255;
            } else {
                to[red] = byte(r0 * shade * a);
                to[1] = byte(g0 * shade * a);
                to[blue] = byte(b0 * shade * a);
                to[3] = byte(a * 255);
            }
        }
    }
}

RgbaPicture PaperBall::finalImage() const {
    const RgbaPicture ball = image(1);
    const int n = std::min({width_, height_, int(std::ceil(2.6 * radius_))});
    const int left = (width_ - n) / 2;
    const int top = (height_ - n) / 2;
    RgbaPicture square(n, n);
    for (int y = 0; y < n; ++y)
        std::memcpy(square.pixels().data() + square.offset(0, y), ball.pixels().data() + ball.offset(left, top + y),
                    std::size_t(n) * 4);
    return square;
}

} // namespace quillop
