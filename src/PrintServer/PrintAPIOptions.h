#pragma once

#include "PrintRendering/AsciiArt.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillop {

// The readers of the local print API's query options. Names match exactly, case included; each bad value
// throws PrintAPIBadRequest with the text the client sees.
class PrintAPIOptions {
public:
    explicit PrintAPIOptions(const std::map<std::string, std::string>& query) : query_(query) {}

    // "", "true", "1", "yes" and "false", "0", "no", any case; none when absent.
    std::optional<bool> flag(std::string_view name) const;
    // One of `allowed` (raw values, matched after lower-casing); `fallback` when absent.
    std::string rawChoice(std::string_view name, std::span<const std::string_view> allowed,
                          std::string_view fallback) const;
    // A whole number from -100 to 100 divided by 100; 0 when absent.
    double level(std::string_view name) const;
    // "style", "chars", "columns" and "edges".
    AsciiArt asciiArt() const;
    // The text as sent; none when absent ("" when given empty).
    std::optional<std::string> text(std::string_view name) const;

    // An enumeration by its raw values, listed in the order of `all`.
    template <typename Enum, std::size_t N>
    Enum choice(std::string_view name, const std::array<Enum, N>& all, Enum fallback) const {
        std::array<std::string_view, N> raw;
        for (std::size_t i = 0; i < N; ++i) raw[i] = rawValue(all[i]);
        const std::string chosen = rawChoice(name, raw, rawValue(fallback));
        for (std::size_t i = 0; i < N; ++i)
            if (raw[i] == chosen) return all[i];
        return fallback;
    }

private:
    const std::string* find(std::string_view name) const;

    const std::map<std::string, std::string>& query_;
};

} // namespace quillop
