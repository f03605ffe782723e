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

    bool operator==(const CanvasRect&) const = default;
};

} // namespace quillop
