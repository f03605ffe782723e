#pragma once

#include "PrintRendering/Raster.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// A painted picture behind the photobooth's cut-out person. The variant works as a frame number: what a
// painter scatters is fixed by its own seed and the variant moves it, so the shots of one strip show the same
// scene a moment apart. Stored and exchanged as its raw value, the case's name.
class Backdrop {
public:
    enum Kind : std::uint8_t { snow, stars, confetti, lights, hearts, curtain, sunburst, words };
    static constexpr std::array<Kind, 8> allCases{snow, stars, confetti, lights, hearts, curtain, sunburst, words};

    constexpr Backdrop(Kind kind) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    std::string_view rawValue() const;
    std::string_view title() const;
    // Exact, case-sensitive match with a raw value.
    static std::optional<Backdrop> fromRaw(std::string_view raw);

    // Two sample texts for the words backdrop; no painter reads them.
    static const std::array<std::string_view, 2> sampleWords;

    // A width × height picture, white, with the backdrop painted on it in black and white. Sizes and the
    // variant are never negative; only the words backdrop reads the words.
    static Raster render(int width, int height, int variant, const std::vector<std::string>& words, Backdrop backdrop);

private:
    Kind kind_;
};

} // namespace quillop

template <> struct std::hash<quillop::Backdrop> {
    std::size_t operator()(quillop::Backdrop backdrop) const noexcept {
        return std::hash<int>()(int(quillop::Backdrop::Kind(backdrop)));
    }
};
