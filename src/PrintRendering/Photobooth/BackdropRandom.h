#pragma once

namespace quillop {

// The backdrop painters' own random numbers: a linear congruential generator whose state, a whole number
// below 2³¹, is kept in a double and stepped in double arithmetic. The product loses bits for large states
// and the sequence depends on that loss, so every step is computed exactly as written, never in integers.
class BackdropRandom {
public:
    // The seed is a whole number from 0 to 2³¹ − 1.
    explicit BackdropRandom(double seed);

    // Advances the state and returns it divided by 2³¹: from 0 up to just below 1.
    double next();

    double state() const { return state_; }

private:
    double state_;
};

} // namespace quillop
