#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Point.h"
#include "Paint/Rect.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace quillop {

// The keys held during a pointer event.
struct Modifiers {
    bool shift = false;
    bool option = false;
    bool command = false;

    bool operator==(const Modifiers&) const = default;
};

// The Shift lock of a stroke: both h and v while the direction is undecided, h alone holds the stroke to
// the origin's row, v alone to its column.
struct Constraint {
    Point origin;
    bool h = true;
    bool v = true;

    // The point to use for a pointer position; with Shift held this may decide the direction.
    Point constrain(Point point, bool shift);

    bool operator==(const Constraint&) const = default;
};

// The end to use when Shift is held while a line (straight) or a shape is dragged: lines snap to
// horizontal, vertical or diagonal, shapes to squares.
Point constrainedEnd(Point start, Point end, bool straight);

// Whether a dragged box is held at the document's centre line in each axis.
struct Snap {
    bool x = false;
    bool y = false;

    bool operator==(const Snap&) const = default;
};

enum class MoveMode { move, copy, multi, stretch };

// Dragging the selection.
struct MoveGesture {
    Point start;
    Rect from;
    Bitmap original;
    MoveMode mode = MoveMode::move;
    // The fixed corner or edge of a stretch.
    Point anchor;
    bool hSame = false;
    bool vSame = false;
    Constraint constraint;
    Point last;

    bool operator==(const MoveGesture&) const = default;
};

// Pressing on a text box.
struct TextGesture {
    Point start;
    Point from;
    Rect rect;
    bool moved = false;
    Snap snap;

    bool operator==(const TextGesture&) const = default;
};

// Pressing on a sticker.
struct StickerGesture {
    Point start;
    Rect rect;
    // The fixed corner while a corner is dragged; none while the whole sticker moves.
    std::optional<Point> anchor;
    bool moved = false;
    Snap snap;

    bool operator==(const StickerGesture&) const = default;
};

// The pointer gesture under way: one of its cases with its payload.
struct Gesture {
    // Brush, pencil, spray or eraser stroke.
    struct Stroke {
        Point last;
        Constraint constraint;
        bool operator==(const Stroke&) const = default;
    };
    struct Line {
        Point start;
        bool operator==(const Line&) const = default;
    };
    // Rectangles and ovals, from the pressed corner.
    struct Shape {
        Point start;
        bool operator==(const Shape&) const = default;
    };
    // A free-hand closed curve.
    struct Curve {
        bool filled = false;
        std::vector<Point> points;
        bool operator==(const Curve&) const = default;
    };
    struct Lasso {
        std::vector<Point> points;
        bool operator==(const Lasso&) const = default;
    };
    // A rectangle selection being dragged.
    struct Marquee {
        Point start;
        Point current;
        bool operator==(const Marquee&) const = default;
    };
    // A grabber drag.
    struct Scroll {
        double startX = 0;
        double startY = 0;
        std::int64_t scrollX = 0;
        std::int64_t scrollY = 0;
        Point fatOrigin;
        bool operator==(const Scroll&) const = default;
    };

    std::variant<Stroke, Line, Shape, Curve, Lasso, Marquee, MoveGesture, TextGesture, StickerGesture, Scroll> kind;

    bool operator==(const Gesture&) const = default;
};

} // namespace quillop
