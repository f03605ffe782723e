#pragma once

#include "PrintRendering/Photobooth/BoothGeometry.h"
#include "PrintRendering/Raster.h"

#include <cstdint>

namespace quillop {

// What a backdrop painter draws on: a white picture and its scale, width / 384, by which every length of a
// painter is multiplied. Painters draw black (0) and white (255) only, and only inside the picture.
class BackdropCanvas {
public:
    static constexpr std::uint8_t black = 0;
    static constexpr std::uint8_t white = 255;

    // A white canvas; sizes are never negative.
    BackdropCanvas(int width, int height);

    int width() const { return picture_.width(); }
    int height() const { return picture_.height(); }
    double scale() const { return scale_; }
    const Raster& picture() const { return picture_; }
    Raster takePicture() { return std::move(picture_); }

    // Ignored outside the picture.
    void set(std::int64_t x, std::int64_t y, std::uint8_t value) {
        if (x >= 0 && y >= 0 && x < width() && y < height()) picture_.setPixel(int(x), int(y), value);
    }
    // The dot at (x, y) rounded half up; ignored outside the picture, also for values no integer holds.
    void setRounded(double x, double y, std::uint8_t value);

    // A black dot line from `from` to from + delta, both ends included: n = the larger of |Δx| and |Δy| (1
    // when that is at most 1) and the dots at from + t·delta / n rounded, for t = 0, 1, … while t ≤ n.
    void dotLine(BoothPoint from, BoothPoint delta);
    void dotLineTo(BoothPoint from, BoothPoint to) { dotLine(from, {to.x - from.x, to.y - from.y}); }

    // Every pixel of the box ⌊left⌋ … ⌈right⌉ × ⌊top⌋ … ⌈bottom⌉ (both ends included) that lies in the picture,
    // row by row; nothing for bounds that are not finite.
    template <typename Visit> void forEachInBox(double left, double top, double right, double bottom, Visit&& visit) {
        const Range columns = range(left, right, width());
        const Range rows = range(top, bottom, height());
        for (std::int64_t y = rows.first; y <= rows.last; ++y)
            for (std::int64_t x = columns.first; x <= columns.last; ++x) visit(x, y);
    }
    // The shape's pixels in the box become `value`.
    template <typename Inside>
    void fill(double left, double top, double right, double bottom, Inside&& inside, std::uint8_t value) {
        forEachInBox(left, top, right, bottom, [&](std::int64_t x, std::int64_t y) {
            if (inside(x, y)) set(x, y, value);
        });
    }
    // The shape's rim in the box becomes black: its pixels with a neighbour to the left, right, above or below
    // that lies outside it.
    template <typename Inside> void rim(double left, double top, double right, double bottom, Inside&& inside) {
        fill(
            left, top, right, bottom, [&](std::int64_t x, std::int64_t y) { return isRim(inside, x, y); }, black);
    }
    template <typename Inside> static bool isRim(Inside&& inside, std::int64_t x, std::int64_t y) {
        return inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1));
    }

private:
    struct Range {
        std::int64_t first = 0;
        std::int64_t last = -1;
    };
    static Range range(double low, double high, int size);

    Raster picture_;
    double scale_;
};

} // namespace quillop
