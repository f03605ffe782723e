#include "PrintRendering/Photobooth/BackdropPainters.h"
#include "PrintRendering/Photobooth/BackdropRandom.h"
#include "PrintRendering/Photobooth/BoothRounding.h"

#include <cmath>

namespace quillop {

void paintHearts(BackdropCanvas& canvas, int variant) {
    const double s = canvas.scale();
    const double v = variant;
    const double height = canvas.height();
    BackdropRandom random(20135);
    const int count = int(roundedHalfUp(22 * s * s));
    for (int i = 0; i < count; ++i) {
        const double u1 = random.next();
        const double u2 = random.next();
        const double u3 = random.next();
        const double u4 = random.next();
        const double half = (16 * u1 + 8) * s;
        const bool solid = u2 < 0.4;
        // Hearts sway and rise with the variant, wrapping over the whole height.
        const double cx = u3 * canvas.width() + 6 * s * std::sin(u4 * height / 25 + 1.1 * v);
        const double cy = std::fmod(std::fmod(u4 * height - (0.6 * half + 12) * s * v, height) + height, height);

        // The classic heart curve, point downwards in the picture.
        const double k = half / 2.2;
        const auto inside = [&](std::int64_t px, std::int64_t py) {
            const double X = (px - cx) / k;
            const double Y = -(py - cy) / k;
            const double a = X * X + Y * Y - 1;
            return a * a * a - X * X * Y * Y * Y <= 0;
        };
        const double left = cx - half, top = cy - half, right = cx + half, bottom = cy + half;
        // Each heart clears what lies behind it, then is filled black or outlined.
        canvas.fill(left, top, right, bottom, inside, BackdropCanvas::white);
        if (solid) {
            canvas.fill(left, top, right, bottom, inside, BackdropCanvas::black);
        } else {
            canvas.rim(left, top, right, bottom, inside);
        }
    }
}

} // namespace quillop
