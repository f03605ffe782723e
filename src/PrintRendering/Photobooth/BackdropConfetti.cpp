/*
 * Paints wavy streamers and then scattered pieces over them, all from one generator with a fixed
 * seed. The variant enters positions and angles but not the draws, so each shot has the same
 * ribbons and pieces, moved on a little. An added, dropped or reordered draw would change what is
 * painted after it.
 */
#include "PrintRendering/Photobooth/BackdropPainters.h"
#include "PrintRendering/Photobooth/BackdropRandom.h"
#include "PrintRendering/Photobooth/BoothRounding.h"

#include <cmath>
#include <numbers>

namespace quillop {

namespace {
using std::numbers::pi;

// Four double wavy ribbons hanging from the top edge, swaying with the variant.
void drawStreamers(BackdropCanvas& canvas, BackdropRandom& random, double v) {
    const double s = canvas.scale();
    for (int i = 0; i < 4; ++i) {
        const double offset = 0.4 * random.next();
        const double length = (0.3 + 0.35 * random.next()) * canvas.height();
        const double phase = 6 * random.next();
        // The ribbon's x at depth t. Ribbon i hangs around i + 0.3 to i + 0.7 quarter widths, and
        // the wave swings it by up to 10·s either way.
        const auto across = [&](double t) {
            return 0.25 * canvas.width() * (i + 0.3 + offset) + 10 * s * std::sin(t / (13 * s) + phase + 0.9 * v);
        };
        for (double t = 2; t <= length; t += 2) {
            const double from = across(t - 2);
            const double to = across(t);
            canvas.dotLineTo({from, t - 2}, {to, t});
            canvas.dotLineTo({from + 2 * s, t - 2}, {to + 2 * s, t});
        }
    }
}

// One piece: a bar along its direction, a ring, or a zigzag across it.
void drawPiece(BackdropCanvas& canvas, BoothPoint c, BoothPoint along, BoothPoint across, double shape) {
    const double s = canvas.scale();
    if (shape < 0.5) {
        const double reach = 3.5 * s;
        canvas.fill(
            c.x - reach, c.y - reach, c.x + reach, c.y + reach,
            [&](std::int64_t x, std::int64_t y) {
                // Projecting the offset on the two unit directions makes the bar a plain box test
                // at whatever angle it lies.
                const double px = x - c.x;
                const double py = y - c.y;
                return std::abs(along.x * px + along.y * py) <= 3.5 * s &&
                       std::abs(px * across.x + py * across.y) <= 1.2 * s;
            },
            BackdropCanvas::black);
    } else if (shape < 0.75) {
        const double radius = 2.5 * s;
        canvas.rim(c.x - radius, c.y - radius, c.x + radius, c.y + radius,
                   [&](std::int64_t x, std::int64_t y) { return withinCircle(double(x), double(y), c, radius); });
    } else {
        // The three strokes join end to end as g flips sides: k = 0 runs from (-4.5, -1.5)·s to
        // (-1.5, 1.5)·s in along and across, which is where k = 1 starts.
        for (int k = 0; k < 3; ++k) {
            const double g = k == 1 ? 1 : -1;
            const BoothPoint from{c.x + (k - 1.5) * 3 * s * along.x + 1.5 * g * s * across.x,
                                  c.y + (k - 1.5) * 3 * s * along.y + 1.5 * g * s * across.y};
            canvas.dotLine(from, {3 * s * along.x - 3 * g * s * across.x, 3 * s * along.y - 3 * g * s * across.y});
        }
    }
}
} // namespace

void paintConfetti(BackdropCanvas& canvas, int variant) {
    const double s = canvas.scale();
    const double v = variant;
    const double height = canvas.height();
    BackdropRandom random(49399);
    drawStreamers(canvas, random, v);

    // Pieces fall and spin with the variant, wrapping over the whole height.
    const int count = int(roundedHalfUp(90 * s * s));
    // The count follows the square of the scale: 90 pieces at width 384, 360 at width 768.
    for (int i = 0; i < count; ++i) {
        const double u1 = random.next();
        const double u2 = random.next();
        const double u3 = random.next();
        const double u4 = random.next();
        const double u5 = random.next();
        const double u6 = random.next();
        const double x = u1 * canvas.width();
        const double y0 = u2 * height;
        // With height 400, s = 1, v = 3, u3 = 0.5 and y0 = 380 the piece falls 17 a step to 431
        // and wraps to 31.
        const double y = std::fmod(std::fmod((14 * u3 + 10) * v * s + y0, height) + height, height);
        // Starts anywhere in a half turn and spins by up to one radian a step, either way.
        const double angle = u4 * pi + 2 * (u5 - 0.5) * v;
        const BoothPoint along{std::cos(angle), std::sin(angle)};
        const BoothPoint across{-std::sin(angle), std::cos(angle)};
        drawPiece(canvas, {x, y}, along, across, u6);
    }
}

} // namespace quillop
