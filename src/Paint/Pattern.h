#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace quillop {

// An 8 × 8 fill pattern tiled over the plane from the origin. Dot (x, y) is bit 7 − (x mod 8) of
// rows[y mod 8]: the most significant bit is the leftmost dot, and a set bit is ink.
struct Pattern {
    std::array<std::uint8_t, 8> rows{};

    constexpr explicit Pattern(std::array<std::uint8_t, 8> bytes) : rows(bytes) {}
    // The caller hands exactly 8 bytes; any other count is a broken contract.
    explicit Pattern(std::span<const std::uint8_t> bytes);

    // Negative coordinates tile like positive ones: only the low three bits count.
    bool isInk(std::int64_t x, std::int64_t y) const { return (rows[y & 7] >> (7 - (x & 7))) & 1; }

    static const Pattern& black();
    static const Pattern& white();

    bool operator==(const Pattern&) const = default;
};

// How a painter writes a pattern dot: `copy` writes ink and paper alike, `or_` writes only the ink and
// leaves the target alone where the pattern is paper.
enum class PaintMode { copy, or_ };

} // namespace quillop

template <> struct std::hash<quillop::Pattern> {
    std::size_t operator()(const quillop::Pattern& pattern) const noexcept;
};
