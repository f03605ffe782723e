#pragma once

namespace quillop {

// Points, sizes and rectangles in the platform's global screen coordinates.
struct ScreenPoint {
    double x = 0;
    double y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
    double width = 0;
    double height = 0;

    bool operator==(const ScreenSize&) const = default;
};

// As wide as the wider of the two, and as tall as the taller.
inline ScreenSize larger(ScreenSize a, ScreenSize b) {
    return {a.width > b.width ? a.width : b.width, a.height > b.height ? a.height : b.height};
}

struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double midX() const { return x + width / 2; }
    double minY() const { return y; }
    double maxY() const { return y + height; }

    // A point on a minimum edge is inside, one on a maximum edge is not.
    bool contains(ScreenPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    bool operator==(const ScreenRect&) const = default;
};

} // namespace quillop
