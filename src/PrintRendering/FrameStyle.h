#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillop {

// A decorative 1-bit border drawn around a halftoned picture. Stored and exchanged as its raw string.
// (`double_` carries an underscore only because `double` is a C++ keyword; its raw value is "double".)
enum class FrameStyle { none, line, double_, rounded, polaroid, film, stamp, deckle, lace, oval, ornate };

// Every style, in the order pickers list them.
inline constexpr std::array<FrameStyle, 11> allFrameStyles{
    FrameStyle::none,     FrameStyle::line, FrameStyle::double_, FrameStyle::rounded,
    FrameStyle::polaroid, FrameStyle::film, FrameStyle::stamp,   FrameStyle::deckle,
    FrameStyle::lace,     FrameStyle::oval, FrameStyle::ornate};

std::string_view rawValue(FrameStyle style);
// Exact, case-sensitive match of a raw value ("film", not "Film strip").
std::optional<FrameStyle> frameStyleFromRaw(std::string_view raw);
// The name shown to the user.
std::string_view title(FrameStyle style);

// The dots a frame adds on each side of the picture.
struct FrameMargins {
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    std::int64_t left = 0;

    bool operator==(const FrameMargins&) const = default;
};

// `turned` says the framed picture will then be turned by an odd number of quarter turns; only the film
// strip heeds it, so that its sprocket holes end up along the paper's edges.
FrameMargins margins(FrameStyle style, bool turned);

} // namespace quillop
