/*
 * Steps a linear congruential state and returns it as a fraction. The state advances before it is
 * returned, so seed 0 first yields 12345 / 2^31.
 */
#include "PrintRendering/Photobooth/BackdropRandom.h"

#include "Runtime/Contract.h"

#include <cmath>
#include <cstdint>

namespace quillop {

BackdropRandom::BackdropRandom(double seed) : state_(seed) {
    QUILLOP_REQUIRE(seed >= 0 && seed < 2147483648.0 && seed == std::trunc(seed),
                    "a seed is a whole number below 2^31");
}

double BackdropRandom::next() {
    constexpr double twoTo32 = 4294967296.0;
    const double x = state_ * 1103515245.0 + 12345.0;
    const double t = std::trunc(x);
    // The remainder by 2³² with the sign of t, made non-negative.
    double m = t - std::trunc(t * (1.0 / twoTo32)) * twoTo32;
    if (m < 0) m += twoTo32;
    // The mask keeps the low 31 bits, so the next state is again below 2^31.
    state_ = double(std::int64_t(m) & 0x7FFFFFFF);
    return state_ * (1.0 / 2147483648.0);
}

} // namespace quillop
