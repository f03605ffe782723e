#pragma once

#include <cmath>
#include <cstdint>

namespace quillop {

// The rounding of every drawn shape: the floor, plus one when the fraction is at least one half. Unlike
// std::round this sends −2.5 to −2, so a shape drawn at negative coordinates keeps its size.
inline std::int64_t roundHalfUp(double value) {
    double floor = std::floor(value);
    return std::int64_t(floor) + (value - floor >= 0.5 ? 1 : 0);
}

} // namespace quillop
