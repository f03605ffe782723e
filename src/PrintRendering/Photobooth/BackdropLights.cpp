#include "PrintRendering/Photobooth/BackdropPainters.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace quillop {

namespace {
using std::numbers::pi;

// The five wires, 61 points each: three swags across the top, then the left and the right side wire.
std::vector<std::vector<BoothPoint>> wires(const BackdropCanvas& canvas) {
    const double s = canvas.scale();
    const double width = canvas.width();
    const double height = canvas.height();
    std::vector<std::vector<BoothPoint>> result;
    for (int j = 0; j < 3; ++j) {
        std::vector<BoothPoint>& swag = result.emplace_back();
        for (int k = 0; k <= 60; ++k) {
            const double w = k / 60.0;
            swag.push_back({j * width / 3 + w * width / 3, 5 * s + 136 * s * w * (1 - w)});
        }
    }
    for (double sign : {1.0, -1.0}) {
        const double base = sign > 0 ? 12 * s : width - 12 * s;
        std::vector<BoothPoint>& side = result.emplace_back();
        for (int k = 0; k <= 60; ++k) {
            const double y = 5 * s + k * (height - 5 * s) / 60;
            side.push_back({base + 6 * s * sign * std::sin(y / (22 * s)), y});
        }
    }
    return result;
}

// A socket and a glass bulb below it: a lit bulb is an outline with eight rays, an unlit one solid black.
void drawBulb(BackdropCanvas& canvas, BoothPoint at, bool lit) {
    const double s = canvas.scale();
    canvas.fill(
        at.x - 2 * s, at.y + s, at.x + 2 * s, at.y + 4 * s, [](std::int64_t, std::int64_t) { return true; },
        BackdropCanvas::black);
    const double cy = at.y + 9 * s;
    const auto glass = [&](std::int64_t px, std::int64_t py) {
        const double ex = (px - at.x) / (3.2 * s);
        const double ey = (py - cy) / (5 * s);
        return ex * ex + ey * ey <= 1;
    };
    const double left = at.x - 4 * s, top = cy - 6 * s, right = at.x + 4 * s, bottom = cy + 6 * s;
    if (!lit) {
        canvas.fill(left, top, right, bottom, glass, BackdropCanvas::black);
        return;
    }
    canvas.rim(left, top, right, bottom, glass);
    for (int l = 0; l < 8; ++l) {
        const double angle = l * pi / 4 + pi / 8;
        canvas.dotLineTo({at.x + 7 * s * std::cos(angle), cy + 8 * s * std::sin(angle)},
                         {at.x + 10 * s * std::cos(angle), cy + 11 * s * std::sin(angle)});
    }
}
} // namespace

void paintLights(BackdropCanvas& canvas, int variant) {
    const double s = canvas.scale();
    // Three bulbs in five are lit; each variant step moves the pattern one bulb along the wires.
    const int step = variant % 5;
    int bulb = 0;
    for (const auto& wire : wires(canvas)) {
        double wireSinceBulb = 0;
        for (std::size_t k = 1; k < wire.size(); ++k) {
            canvas.dotLineTo(wire[k - 1], wire[k]);
            wireSinceBulb += std::hypot(wire[k].x - wire[k - 1].x, wire[k].y - wire[k - 1].y);
            if (wireSinceBulb < 26 * s) continue;
            drawBulb(canvas, wire[k], (3 * step + 7 * (bulb % 5)) % 5 < 3);
            ++bulb;
            wireSinceBulb = 0;
        }
    }
}

} // namespace quillop
