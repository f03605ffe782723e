#pragma once

#include "Runtime/Contract.h"

#include <cmath>
#include <cstdint>

// The draws that turn random words into numbers, shared by the seeded generator and every other word source
// (anything with `std::uint64_t next()`). Each is fixed to the bit, so a given word sequence always yields
// the same values.
namespace quillop::randomDraw {

// An integer in [0, n) by Lemire's multiply-and-reject over 64-bit words.
template <class Source> std::uint64_t below(Source& source, std::uint64_t n) {
    QUILLOP_REQUIRE(n >= 1, "a bounded draw needs a bound of at least 1");
    __extension__ using Wide = unsigned __int128;
    Wide product = Wide(source.next()) * n;
    if (std::uint64_t(product) < n) {
        const std::uint64_t threshold = (0 - n) % n; // (2^64 − n) mod n
        while (std::uint64_t(product) < threshold) product = Wide(source.next()) * n;
    }
    return std::uint64_t(product >> 64);
}

// The same over the low 32 bits of each word; one word a try, as the 64-bit form.
template <class Source> std::uint32_t below32(Source& source, std::uint32_t n) {
    QUILLOP_REQUIRE(n >= 1, "a bounded draw needs a bound of at least 1");
    std::uint64_t product = std::uint64_t(std::uint32_t(source.next())) * n;
    if (std::uint32_t(product) < n) {
        const std::uint32_t threshold = std::uint32_t(0u - n) % n; // (2^32 − n) mod n
        while (std::uint32_t(product) < threshold) product = std::uint64_t(std::uint32_t(source.next())) * n;
    }
    return std::uint32_t(product >> 32);
}

// A Double in [a, b): 53 low bits of a word scaled onto the range; a result that rounds to b is drawn again.
template <class Source> double uniform(Source& source, double a, double b) {
    QUILLOP_REQUIRE(a < b && std::isfinite(b - a), "a uniform draw needs a finite range with a < b");
    for (;;) {
        const double unit = double(source.next() & ((std::uint64_t(1) << 53) - 1)) * 0x1p-53;
        const double r = unit * (b - a) + a;
        if (r != b) return r;
    }
}

// A Double in [a, b], b included, from one bounded draw.
template <class Source> double closed(Source& source, double a, double b) {
    constexpr std::uint64_t top = std::uint64_t(1) << 53;
    const std::uint64_t k = below(source, top + 1);
    if (k == top) return b;
    return double(k) * 0x1p-53 * (b - a) + a;
}

// A Float in [a, b], b included, from one 32-bit bounded draw, in single precision throughout.
template <class Source> float closedFloat(Source& source, float a, float b) {
    constexpr std::uint32_t top = std::uint32_t(1) << 24;
    const std::uint32_t k = below32(source, top + 1);
    if (k == top) return b;
    return float(k) * 0x1p-24f * (b - a) + a;
}

// A Boolean from one word: true when bit 17 is clear.
template <class Source> bool coin(Source& source) {
    return (source.next() & (std::uint64_t(1) << 17)) == 0;
}

} // namespace quillop::randomDraw
