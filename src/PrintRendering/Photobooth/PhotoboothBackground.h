#pragma once

#include "PrintRendering/Photobooth/Backdrop.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillop::Photobooth {

// What shows behind the person in a shot: the room itself, white paper, the look's pattern, one of the painted
// backdrops, or a mix (a different scene per shot). Stored and exchanged as its raw value, the case's name.
class Background {
public:
    enum Kind : std::uint8_t {
        room,
        white,
        pattern,
        snow,
        stars,
        confetti,
        lights,
        hearts,
        curtain,
        sunburst,
        words,
        mix
    };
    static constexpr std::array<Kind, 12> allCases{room,   white,  pattern, snow,     stars, confetti,
                                                   lights, hearts, curtain, sunburst, words, mix};

    constexpr Background(Kind kind) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    std::string_view rawValue() const;
    // For the painted backdrops, the backdrop's own title.
    std::string_view title() const;
    // Exact, case-sensitive match with a raw value.
    static std::optional<Background> fromRaw(std::string_view raw);
    // The painted backdrop of the same raw value; none for room, white, pattern and mix.
    std::optional<Backdrop> backdrop() const;

private:
    Kind kind_;
};

// The scenes that `mix` gives the shots of a strip in turn: the pattern, then every painted backdrop in the
// backdrop's own order.
const std::vector<Background>& mixScenes();

} // namespace quillop::Photobooth

template <> struct std::hash<quillop::Photobooth::Background> {
    std::size_t operator()(quillop::Photobooth::Background background) const noexcept {
        return std::hash<int>()(int(quillop::Photobooth::Background::Kind(background)));
    }
};
