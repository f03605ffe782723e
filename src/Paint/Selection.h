#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Point.h"
#include "Paint/Rect.h"

#include <optional>
#include <vector>

namespace quillop {

// A marked or lifted area of the document.
struct Selection {
    enum class Kind { rect, lasso };
    Kind kind = Kind::rect;
    // In document dots; may reach outside the document.
    Rect rect;
    // The lifted dots, rect-sized; none while the selection only marks an area.
    std::optional<Bitmap> image;
    // Rect-sized, 1 where the selection covers a dot; none for a plain rectangle.
    std::optional<Bitmap> mask;

    bool operator==(const Selection&) const = default;
};

// A polygon being drawn.
struct Polygon {
    bool filled = false;
    // The corners placed so far.
    std::vector<Point> points;
    // The document as it was when the polygon began, with each placed edge drawn in.
    Bitmap base;
    // The pointer's last position: the end of the rubber-band edge.
    Point cursor;
};

} // namespace quillop
