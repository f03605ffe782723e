#include "PrintRendering/Photobooth/BackdropPainters.h"
#include "PrintRendering/Photobooth/BackdropRandom.h"
#include "PrintRendering/Photobooth/BoothRounding.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace quillop {

namespace {
using std::numbers::pi;

// Six arms, the long ones with two branches each, each arm drawn whole before the next.
void drawFlake(BackdropCanvas& canvas, BoothPoint centre, double armLength, double turn, double spin) {
    const double s = canvas.scale();
    for (int k = 0; k < 6; ++k) {
        const double theta = k * pi / 3 + turn + spin;
        canvas.dotLine(centre, {armLength * std::cos(theta), armLength * std::sin(theta)});
        if (armLength < 6 * s) continue;
        const BoothPoint fork{centre.x + 0.6 * armLength * std::cos(theta),
                              centre.y + 0.6 * armLength * std::sin(theta)};
        for (double phi : {theta - pi / 3, theta + pi / 3})
            canvas.dotLine(fork, {0.35 * armLength * std::cos(phi), 0.35 * armLength * std::sin(phi)});
    }
}
} // namespace

void paintSnow(BackdropCanvas& canvas, int variant) {
    const double s = canvas.scale();
    const double v = variant;
    const int width = canvas.width();
    const int height = canvas.height();

    // The top of the snow drift in each column.
    std::vector<double> top(static_cast<std::size_t>(width), 0.0);
    for (int x = 0; x < width; ++x)
        top[std::size_t(x)] =
            roundedHalfUp(height - (7 * std::sin(x / (47 * s)) + 4 * std::sin(x / (19 * s) + 1) + 26) * s);

    // A staggered grid of single dots, one in sixteen pixels, greys the sky.
    for (int y = 0; y < height; y += 4)
        for (int x = y % 8 < 4 ? 0 : 2; x < width; x += 4)
            if (y < top[std::size_t(x)]) canvas.set(x, y, BackdropCanvas::black);

    // A white drift with a one-dot edge.
    for (int x = 0; x < width; ++x) {
        const double edge = top[std::size_t(x)];
        if (!(edge < height)) continue;
        for (double y = std::max(edge, 0.0); y < height; ++y) canvas.set(x, std::int64_t(y), BackdropCanvas::white);
        canvas.setRounded(x, edge, BackdropCanvas::black);
    }

    BackdropRandom random(24301);
    const int count = int(roundedHalfUp(26 * s * s));
    const double sky = height - 40 * s;
    for (int i = 0; i < count; ++i) {
        const double u1 = random.next();
        const double u2 = random.next();
        const double u3 = random.next();
        const double u4 = random.next();
        const double arm = roundedHalfUp((6 * u1 + 3) * s);
        const double x0 = u2 * width;
        const double y0 = u3 * sky;
        const double turn = u4 * pi;

        // Flakes drift sideways and fall (1.5R + 14)·s dots a variant step, wrapping within the sky.
        const double cx = x0 + 5 * s * std::sin(y0 / 30 + v);
        const double cy = std::fmod(std::fmod((1.5 * arm + 14) * s * v + y0, sky) + sky, sky);
        const BoothPoint centre{roundedHalfUp(cx), roundedHalfUp(cy)};

        const double clear = arm + 2;
        canvas.fill(
            centre.x - clear, centre.y - clear, centre.x + clear, centre.y + clear,
            [&](std::int64_t x, std::int64_t y) { return withinCircle(double(x), double(y), centre, clear); },
            BackdropCanvas::white);
        drawFlake(canvas, centre, arm, turn, 0.4 * v);
    }
}

} // namespace quillop
