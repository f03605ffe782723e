#include "PrintRendering/Photobooth/Hat.h"

#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillop {

namespace {
// Hat space for one face: `along` the eyes, `up` toward the top of the head, `unit` dots to one.
struct HatSpace {
    BoothPoint origin;
    BoothPoint along;
    BoothPoint up;
    double unit;

    BoothPoint toHat(double x, double y) const {
        const double dx = x - origin.x;
        const double dy = y - origin.y;
        return {(dx * along.x + dy * along.y) / unit, (dx * up.x + dy * up.y) / unit};
    }
    BoothPoint toPicture(double x, double y) const {
        return {origin.x + unit * (x * along.x + y * up.x), origin.y + unit * (x * along.y + y * up.y)};
    }
};

std::optional<HatSpace> hatSpace(const BoothFace& face) {
    const bool firstIsLeft = face.eyes[0].x <= face.eyes[1].x;
    const BoothPoint left = firstIsLeft ? face.eyes[0] : face.eyes[1];
    const BoothPoint right = firstIsLeft ? face.eyes[1] : face.eyes[0];
    const double vx = right.x - left.x;
    const double vy = right.y - left.y;
    const double d = std::hypot(vx, vy);
    if (d < 2) return std::nullopt;
    const BoothPoint along{vx / d, vy / d};
    // Toward the top of the head in a picture whose y grows downwards.
    const BoothPoint up{along.y, -along.x};
    return HatSpace{
        {(left.x + right.x) / 2 + 0.75 * d * up.x, (left.y + right.y) / 2 + 0.75 * d * up.y}, along, up, 2.7 * d};
}

std::uint8_t filled(Hat::Fill fill, std::int64_t x, std::int64_t y, float hx, float hy) {
    constexpr std::uint8_t black = 0, white = 255;
    switch (fill) {
    case Hat::Fill::paper:
        return white;
    case Hat::Fill::ink:
        return black;
    case Hat::Fill::dots:
        // One dot in nine, every other column of dots shifted down by one.
        return x % 3 == 0 && y % 3 == (x % 6 == 3 ? 1 : 0) ? black : white;
    case Hat::Fill::checker:
        return (x + y) % 2 == 0 ? black : white;
    case Hat::Fill::stripes:
        // Diagonal bands across the hat, measured in single precision.
        return std::int64_t(std::floor((hx + hy) / 0.09f)) % 2 == 0 ? black : white;
    }
    return white;
}
} // namespace

void Hat::draw(Hat hat, const BoothFace& face, std::span<std::uint8_t> pixels, int width, int height) {
    QUILLOP_REQUIRE(width >= 0 && height >= 0 && pixels.size() == std::size_t(width) * std::size_t(height),
                    "a hat's picture has width x height pixels");
    // Points that are not finite, or absurdly far, must never become dot positions.
    if (!face.isPlaceable()) return;
    const std::optional<HatSpace> space = hatSpace(face);
    if (!space) return;

    BoothPoint nose{};
    if (face.nose) nose = space->toHat(face.nose->x, face.nose->y);
    const std::vector<Part> shapes = parts(nose.x, nose.y, !face.nose, hat);

    // The box around every hat, one dot more on each side for the outline, within the picture.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (double hx : {-0.65, 0.65})
        for (double hy : {-1.0, 1.05}) {
            const BoothPoint p = space->toPicture(hx, hy);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    const auto x0 = std::int64_t(std::max(0.0, std::floor(minX) - 1));
    const auto x1 = std::int64_t(std::min(double(width) - 1, std::ceil(maxX) + 1));
    const auto y0 = std::int64_t(std::max(0.0, std::floor(minY) - 1));
    const auto y1 = std::int64_t(std::min(double(height) - 1, std::ceil(maxY) + 1));
    if (x1 < x0 || y1 < y0) return;

    // Each pixel's label: the position, from 1, of the topmost shape holding it, or 0.
    const std::int64_t boxWidth = x1 - x0 + 1;
    std::vector<std::uint8_t> labels(std::size_t(boxWidth * (y1 - y0 + 1)));
    const auto label = [&](std::int64_t x, std::int64_t y) -> std::uint8_t& {
        return labels[std::size_t((y - y0) * boxWidth + (x - x0))];
    };
    for (std::int64_t y = y0; y <= y1; ++y)
        for (std::int64_t x = x0; x <= x1; ++x) {
            const BoothPoint h = space->toHat(double(x), double(y));
            for (std::size_t i = shapes.size(); i-- > 0;)
                if (shapes[i].inside(h.x, h.y)) {
                    label(x, y) = std::uint8_t(i + 1);
                    break;
                }
        }

    // Outlined where a shape meets another or the open picture, filled elsewhere.
    for (std::int64_t y = y0; y <= y1; ++y)
        for (std::int64_t x = x0; x <= x1; ++x) {
            const std::uint8_t l = label(x, y);
            if (l == 0) continue;
            const bool edge = x == x0 || x == x1 || y == y0 || y == y1 || label(x - 1, y) != l ||
                              label(x + 1, y) != l || label(x, y - 1) != l || label(x, y + 1) != l;
            const BoothPoint h = space->toHat(double(x), double(y));
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                edge ? 0 : filled(shapes[l - 1].fill, x, y, float(h.x), float(h.y));
        }
}

void Hat::drawAll(Hat hat, const std::vector<BoothFace>& faces, std::span<std::uint8_t> pixels, int width, int height,
                  int variant, std::span<const Hat> list) {
    if (hat == none) return;
    const std::vector<BoothFace> sorted = BoothFace::sortedLeftToRight(faces);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        draw(forFace(i, variant, list, hat), sorted[i], pixels, width, height);
}

} // namespace quillop
