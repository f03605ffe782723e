/*
 * Turns real-valued positions into pixels: dots are rounded and checked against the picture, lines
 * are stepped dot by dot, and boxes are cut to the picture before they are walked.
 */
#include "PrintRendering/Photobooth/BackdropCanvas.h"

#include "PrintRendering/Photobooth/BoothRounding.h"

#include <algorithm>
#include <cmath>

namespace quillop {

BackdropCanvas::BackdropCanvas(int width, int height) : picture_(width, height), scale_(width / 384.0) {}

void BackdropCanvas::setRounded(double x, double y, std::uint8_t value) {
    const double rx = roundedHalfUp(x);
    const double ry = roundedHalfUp(y);
    // Compared as doubles first: NaN and values beyond any integer fail here.
    if (rx >= 0 && ry >= 0 && rx < width() && ry < height()) picture_.setPixel(int(rx), int(ry), value);
}

void BackdropCanvas::dotLine(BoothPoint from, BoothPoint delta) {
    // One step a dot along the longer axis leaves no gaps: delta (6, 2) gives n = 6 and seven
    // dots.
    double n = std::max(std::abs(delta.x), std::abs(delta.y));
    if (n <= 1) n = 1;
    for (std::int64_t t = 0; double(t) <= n; ++t)
        setRounded(from.x + (double(t) * delta.x) / n, from.y + (double(t) * delta.y) / n, black);
}

BackdropCanvas::Range BackdropCanvas::range(double low, double high, int size) {
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    const double first = std::max(0.0, std::floor(low));
    // For size 10, bounds -2.5 and 3.2 become 0 and 4.
    const double last = std::min(double(size) - 1, std::ceil(high));
    if (first > last) return {};
    return {std::int64_t(first), std::int64_t(last)};
}

} // namespace quillop
