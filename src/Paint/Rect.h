#pragma once

#include "Paint/Point.h"

#include <cstdint>

namespace quillop {

// A rectangle of dots that includes its left and top edges and excludes its right and bottom edges.
struct Rect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    // The rectangle spanned by two corners, whichever way round they are given.
    static Rect enclosing(Point a, Point b);

    // Negative when the rectangle is turned inside out.
    std::int64_t width() const { return right - left; }
    std::int64_t height() const { return bottom - top; }
    bool isEmpty() const { return top >= bottom || left >= right; }

    Rect insetBy(std::int64_t dx, std::int64_t dy) const { return {left + dx, top + dy, right - dx, bottom - dy}; }
    Rect insetBy(std::int64_t d) const { return insetBy(d, d); }
    // May be empty.
    Rect intersection(const Rect& other) const;
    bool contains(Point p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }

    bool operator==(const Rect&) const = default;
};

} // namespace quillop
