#include "PrintRendering/Photobooth/BackdropPainters.h"
#include "PrintRendering/Photobooth/BoothRounding.h"

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {
// One fold line down the curtain with its shading to the right: dense next to the fold, lighter further out.
void drawFold(BackdropCanvas& canvas, double h, double v) {
    const double s = canvas.scale();
    const double height = canvas.height();
    for (double y = std::floor(20 * s); y < height; ++y) {
        // The sway grows toward the bottom of the picture.
        const double m = 32 * s * h + 4 * s * (y / height + 0.3) * std::sin(y / (44 * s) + 1.3 * h + 0.7 * v);
        canvas.setRounded(m, y, BackdropCanvas::black);
        if (!(12 * s > 1) || std::int64_t(y) % 2 != 0) continue;
        for (double d = 1; d < 12 * s; ++d) {
            const double x = roundedHalfUp(m + d);
            if (!(x >= 0 && x < canvas.width())) continue;
            const std::int64_t period = d < 5 * s ? 2 : 4;
            if ((std::int64_t(y) + std::int64_t(x)) % period == 0)
                canvas.set(std::int64_t(x), std::int64_t(y), BackdropCanvas::black);
        }
    }
}

// A band over the top with scallops below it, shaded half and outlined; outside the picture counts as
// outside the valance, so its outline also runs along the picture's edges.
void drawValance(BackdropCanvas& canvas) {
    const double s = canvas.scale();
    const auto valance = [&](std::int64_t x, std::int64_t y) {
        if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return false;
        if (y <= 8 * s) return true;
        const double dx = x - (std::floor(x / (24 * s)) * (24 * s) + 12 * s);
        return y <= 8 * s + std::sqrt(std::max(0.0, (12 * s) * (12 * s) - dx * dx));
    };
    const double left = 0, top = 0, right = canvas.width() - 1, bottom = std::ceil(1 + 20 * s);
    canvas.fill(left, top, right, bottom, valance, BackdropCanvas::white);
    canvas.fill(
        left, top, right, bottom, [&](std::int64_t x, std::int64_t y) { return valance(x, y) && (x + y) % 2 == 0; },
        BackdropCanvas::black);
    canvas.rim(left, top, right, bottom, valance);
}
} // namespace

void paintCurtain(BackdropCanvas& canvas, int variant) {
    const double s = canvas.scale();
    for (double h = -1; 32 * s * h < canvas.width() + 32 * s; ++h) drawFold(canvas, h, variant);
    drawValance(canvas);
}

} // namespace quillop
