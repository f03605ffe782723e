#pragma once

#include <cmath>

namespace quillop {

// The nearest whole number, halves away from zero (2.5 → 3, −2.5 → −3).
inline double roundHalfAwayFromZero(double v) {
    return std::round(v);
}

} // namespace quillop
