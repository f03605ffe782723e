#pragma once

namespace quillop {

// A rectangle in canvas points, origin at the bottom left, y upwards: its bottom-left corner and size.
struct CanvasRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double midX() const { return x + width / 2; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    double midY() const { return y + height / 2; }

    // Whether the point lies inside: the minimum edges belong to the rectangle, the maximum edges do not.
    bool contains(double px, double py) const { return px >= minX() && px < maxX() && py >= minY() && py < maxY(); }

    bool operator==(const CanvasRect&) const = default;
};

} // namespace quillop
