#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// The editor window as a picture, one dot a screen dot, row after row.
struct WindowPicture {
    enum class Dot : std::uint8_t { desktop = 0, white = 1, black = 2 };

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<Dot> dots;

    static std::optional<Dot> dotFromRaw(std::uint8_t raw) {
        if (raw > 2) return std::nullopt;
        return Dot(raw);
    }

    bool operator==(const WindowPicture&) const = default;
};

} // namespace quillop
