#pragma once

#include <cstdint>

namespace quillop {

// A source of random 64-bit words. The animations that need no repeatable sequence draw from the operating
// system through `systemRandom()`; tests hand in a scripted source so that every draw is known.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t next() = 0;
};

// Words of 8 bytes each from the operating system's random source.
class SystemRandom final : public RandomSource {
public:
    std::uint64_t next() override;
};

// The process-wide operating-system source; it keeps no state, so any thread may use it.
RandomSource& systemRandom();

// A bounded draw over operating-system words (multiply and reject); n must be at least 1. n = 1 still takes
// one word.
std::uint64_t systemRandomBelow(std::uint64_t n);
// A draw in [a, b) over operating-system words; a < b and b − a finite.
double systemUniform(double a, double b);

} // namespace quillop
