/*
 * Paints a shaded moon and then scatters stars around it from a generator with a fixed seed.
 * Positions and sizes are the same for every variant, and only the kind of some stars depends on
 * it. Each star takes its five draws before it can be skipped, which keeps the later stars in
 * place.
 */
#include "PrintRendering/Photobooth/BackdropPainters.h"
#include "PrintRendering/Photobooth/BackdropRandom.h"
#include "PrintRendering/Photobooth/BoothRounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quillop {

namespace {
using std::numbers::pi;

// A star's corners: `count` of them from straight up, alternately at the outer and the inner radius.
std::vector<BoothPoint> starCorners(BoothPoint at, int count, double outer, double inner) {
    std::vector<BoothPoint> corners;
    for (int j = 0; j < count; ++j) {
        // The count must be even, as count / 2 is an integer division that gives the number of
        // points. Ten corners lie 36° apart and make five points; -pi / 2 is straight up because y
        // grows downward.
        const double angle = j * pi / (count / 2) - pi / 2;
        const double radius = j % 2 == 0 ? outer : inner;
        corners.push_back({at.x + radius * std::cos(angle), at.y + radius * std::sin(angle)});
    }
    return corners;
}

// Only the box within reach of the centre is tested, so reach must not be less than the outer
// radius.
void fillPolygon(BackdropCanvas& canvas, BoothPoint at, double reach, const std::vector<BoothPoint>& corners) {
    canvas.fill(
        at.x - reach, at.y - reach, at.x + reach, at.y + reach,
        [&](std::int64_t x, std::int64_t y) { return evenOddContains(corners, double(x), double(y)); },
        BackdropCanvas::black);
}

// A crescent moon in the top left corner: a disc with a bite out of it, half shaded, with a black rim.
void drawMoon(BackdropCanvas& canvas, BoothPoint centre, double radius) {
    // The bite lies up and to the right, which leaves the crescent thickest at the lower left: for
    // radius 24 it is shifted by 12 and 6 and has radius 20.4.
    const BoothPoint bite{centre.x + 0.5 * radius, centre.y - 0.25 * radius};
    const double biteRadius = 0.85 * radius;
    const auto crescent = [&](std::int64_t x, std::int64_t y) {
        return withinCircle(double(x), double(y), centre, radius) &&
               !withinCircle(double(x), double(y), bite, biteRadius);
    };
    const double left = centre.x - radius, top = centre.y - radius;
    const double right = centre.x + radius, bottom = centre.y + radius;
    canvas.fill(
        left, top, right, bottom, [&](std::int64_t x, std::int64_t y) { return crescent(x, y) && (x + y) % 2 == 0; },
        BackdropCanvas::black);
    canvas.rim(left, top, right, bottom, crescent);
}
} // namespace

void paintStars(BackdropCanvas& canvas, int variant) {
    const double s = canvas.scale();
    const BoothPoint moon{44 * s, 46 * s};
    drawMoon(canvas, moon, 24 * s);

    BackdropRandom random(22434);
    const int count = int(roundedHalfUp(34 * s * s));
    for (int i = 0; i < count; ++i) {
        const double u1 = random.next();
        const double u2 = random.next();
        const double u3 = random.next();
        const double u4 = random.next();
        const double u5 = random.next();
        const BoothPoint at{u1 * canvas.width(), u2 * canvas.height()};
        const double size = (7 * u3 + 2) * s;
        // A draw stays below 1, so this is 0, 1 or 2.
        const int kindSeed = int(std::floor(3 * u4));
        // Stars keep clear of the moon; a skipped star still took its draws.
        const double dx = at.x - moon.x;
        const double dy = at.y - moon.y;
        // The distance is measured to the star's centre and leaves 10·s beyond the moon's radius
        // of 24·s.
        if (dx * dx + dy * dy < (34 * s) * (34 * s)) continue;

        // Half of the stars change kind from one variant to the next: they twinkle.
        const int kind = (kindSeed + (u5 < 0.5 ? variant % 3 : 0)) % 3;
        // Kind 0 is a five-pointed star, 1 a four-pointed one and 2 a dot. A twinkling star seeded
        // with 2 shows 2, 0, 1 for variants 0, 1, 2, and variant 3 repeats variant 0.
        if (kind == 0) {
            const double outer = 1.3 * size;
            const auto corners = starCorners(at, 10, outer, 0.45 * outer);
            if (size < 5 * s) {
                fillPolygon(canvas, at, outer, corners);
            } else {
                // The modulo joins the last corner to the first and closes the outline.
                for (std::size_t j = 0; j < corners.size(); ++j)
                    canvas.dotLineTo(corners[j], corners[(j + 1) % corners.size()]);
            }
        } else if (kind == 1) {
            const double outer = 1.4 * size;
            fillPolygon(canvas, at, outer, starCorners(at, 8, outer, 0.3 * outer));
        } else {
            // Sizes start at 2·s, so a quarter of the size exceeds s only above 4·s; smaller dots
            // keep radius s.
            const double radius = std::max(s, size / 4);
            canvas.fill(
                at.x - radius, at.y - radius, at.x + radius, at.y + radius,
                [&](std::int64_t x, std::int64_t y) { return withinCircle(double(x), double(y), at, radius); },
                BackdropCanvas::black);
        }
    }
}

} // namespace quillop
