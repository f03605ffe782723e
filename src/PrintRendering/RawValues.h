#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quillop {

// The raw strings of an enumeration whose cases run 0, 1, 2, …: the string of a case is at its index.
template <typename Enum, std::size_t N> struct RawValues {
    std::array<std::string_view, N> strings;

    constexpr std::string_view of(Enum value) const { return strings[std::size_t(value)]; }
    // Exact, case-sensitive match.
    constexpr std::optional<Enum> parse(std::string_view raw) const {
        for (std::size_t i = 0; i < N; ++i)
            if (strings[i] == raw) return Enum(i);
        return std::nullopt;
    }
};

} // namespace quillop
