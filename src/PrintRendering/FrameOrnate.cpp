// The two frames with a mount: the oval mat and the ornate border with beads, a twisted vine and rosettes.
#include "PrintRendering/FrameDrawing.h"

#include "Paint/RoundHalfUp.h"

#include <cmath>
#include <numbers>

namespace quillop {

namespace {
// One dot in sixteen, a light grey.
const Pattern& matPattern() {
    static const Pattern pattern({0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00});
    return pattern;
}
} // namespace

void Framing::drawOval() {
    // The mat: the light grey outside the ellipse inscribed in the window grown by 8.
    if (W() - 5 >= 6 && H() - 5 >= 6) {
        const Rect grown = window.insetBy(-8);
        const double mx = double(grown.left + grown.right) / 2, my = double(grown.top + grown.bottom) / 2;
        const double rx = double(grown.width()) / 2, ry = double(grown.height()) / 2;
        p.pattern = matPattern();
        for (std::int64_t y = 5; y <= H() - 6; ++y) {
            for (std::int64_t x = 5; x <= W() - 6; ++x) {
                const double u = (double(x) + 0.5 - mx) / rx, v = (double(y) + 0.5 - my) / ry;
                if (u * u + v * v > 1) p.plot(x, y);
            }
        }
    }
    black();
    p.frameRect({0, 0, W(), H()}, 2);
    p.frameRect({4, 4, W() - 4, H() - 4}, 1);
    copyPictureInsideOval();
    p.frameOval(window.insetBy(-2), 2);
    p.frameOval(window.insetBy(-6), 1);
}

void Framing::drawOrnate() {
    copyPicture();
    p.frameRect({0, 0, W(), H()}, 2);
    p.frameRect({13, 13, W() - 13, H() - 13}, 2);
    p.frameRect({27, 27, W() - 27, H() - 27}, 2);
    p.frameRect({31, 31, W() - 31, H() - 31}, 1);
    for (const Edge& edge : edges()) edgeOrnaments(edge);
    cornerRosette(0, 0);
    cornerRosette(W() - 29, 0);
    cornerRosette(0, H() - 29);
    cornerRosette(W() - 29, H() - 29);
}

void Framing::edgeOrnaments(const Edge& edge) {
    const double n = edge.length, end = n - 29;

    // Beads.
    for (double t : evenlySpaced(29, end, 9)) {
        auto [x, y] = edge.map(t, 8);
        const std::int64_t a = roundHalfUp(x - 3), b = roundHalfUp(y - 3);
        p.fillOval({a, b, a + 6, b + 6});
    }

    // The vine's period: a whole number of waves of about 24 dots along the run between the rosettes.
    const std::int64_t waves = roundHalfUp((n - 58) / 24);
    const double step = waves >= 1 ? (n - 58) / double(waves) : n - 58;
    if (!(step > 0)) return; // too short a side for a vine or leaves

    // Two strands winding about each other.
    if (end > 29) {
        for (double t = 29; t < end; t += 1) {
            const double s = 4 * std::sin(2 * std::numbers::pi * (t - 29) / step);
            for (double across : {21 + s, 21 - s}) {
                auto [x, y] = edge.map(t, across);
                const std::int64_t bx = roundHalfUp(x - 1), by = roundHalfUp(y - 1);
                p.span(by, bx, bx + 2);
                p.span(by + 1, bx, bx + 2);
            }
        }
    }

    // Leaves where the strands cross.
    for (double t = 29 + step / 4; t < end; t += step / 2) {
        auto [x, y] = edge.map(t, 21);
        const std::int64_t a = roundHalfUp(x - 1.5), b = roundHalfUp(y - 1.5);
        p.fillOval({a, b, a + 3, b + 3});
    }
}

void Framing::cornerRosette(std::int64_t x, std::int64_t y) {
    white();
    for (std::int64_t row = y; row < y + 29; ++row) p.span(row, x, x + 29);
    black();
    p.frameRect({x, y, x + 29, y + 29}, 2);
    p.frameRect({x + 4, y + 4, x + 25, y + 25}, 1);
    const double cx = double(x) + 14.5, cy = double(y) + 14.5;
    disc(13, cx, cy);
    white();
    disc(7, cx, cy);
    black();
    disc(3, cx, cy);
}

} // namespace quillop
