#pragma once

#include <cmath>

namespace quillop {

// The two roundings of the booth, kept in double so that a value far outside any picture never reaches an
// integer conversion; callers compare the result with the picture's bounds before they index.

// The whole number below, plus one when the fraction is at least one half (−2.5 gives −2).
inline double roundedHalfUp(double value) {
    const double below = std::floor(value);
    return value - below >= 0.5 ? below + 1 : below;
}

// The nearest whole number, halves away from zero (2.5 gives 3, −2.5 gives −3).
inline double roundedHalfAwayFromZero(double value) {
    return std::round(value);
}

} // namespace quillop
