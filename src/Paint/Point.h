#pragma once

#include <cstdint>

namespace quillop {

// A position or an offset in whole dots; x grows to the right and y downwards.
struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;

    // The offset turned about the origin by q quarter turns (taken modulo 4). With y growing downwards one
    // turn is counter-clockwise on screen: the opposite sense to Bitmap::turned.
    Point turned(std::int64_t q) const {
        switch (q & 3) {
        case 1:
            return {y, -x};
        case 2:
            return {-x, -y};
        case 3:
            return {-y, x};
        default:
            return *this;
        }
    }

    bool operator==(const Point&) const = default;
};

} // namespace quillop
