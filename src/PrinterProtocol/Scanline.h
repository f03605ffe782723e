#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

namespace quillop {

// One row of the printer's paper: 384 dots in 48 bytes. Dot x is bit (x & 7) of byte x / 8, least
// significant bit first; a set bit is a black dot. Always exactly 48 bytes.
class Scanline {
public:
    static constexpr int width = 384;
    static constexpr int byteCount = 48;
    using Bytes = std::array<std::uint8_t, byteCount>;

    // A white row.
    Scanline() = default;

    // Builds a row from a dot predicate, asked once for each dot from 0 to 383 in order.
    template <typename Predicate>
        requires std::is_invocable_r_v<bool, Predicate, int>
    explicit Scanline(Predicate&& isBlack) {
        for (int x = 0; x < width; ++x)
            if (isBlack(x)) bytes_[x >> 3] |= std::uint8_t(1u << (x & 7));
    }

    // A row from exactly 48 bytes; none for any other length.
    static std::optional<Scanline> fromBytes(std::span<const std::uint8_t> bytes);

    // The shared white row.
    static const Scanline& blank();

    bool isBlank() const;
    bool dot(int x) const { return (bytes_[x >> 3] >> (x & 7)) & 1; }
    const Bytes& bytes() const { return bytes_; }

    bool operator==(const Scanline&) const = default;

private:
    Bytes bytes_{};
};

} // namespace quillop
