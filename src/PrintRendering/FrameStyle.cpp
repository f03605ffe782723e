#include "PrintRendering/FrameStyle.h"

namespace quillop {

namespace {
struct StyleInfo {
    FrameStyle style;
    std::string_view raw;
    std::string_view title;
    FrameMargins margins; // for a picture that is not turned
};

// The right and bottom margins of `rounded` and `polaroid` include their drop shadows (3 and 2 dots).
constexpr std::array<StyleInfo, 11> styles{{
    {FrameStyle::none, "none", "None", {0, 0, 0, 0}},
    {FrameStyle::line, "line", "Line", {12, 12, 12, 12}},
    {FrameStyle::double_, "double", "Double", {14, 14, 14, 14}},
    {FrameStyle::rounded, "rounded", "Rounded", {14, 17, 17, 14}},
    {FrameStyle::polaroid, "polaroid", "Polaroid", {24, 26, 88, 24}},
    {FrameStyle::film, "film", "Film strip", {12, 44, 12, 44}},
    {FrameStyle::stamp, "stamp", "Stamp", {24, 24, 24, 24}},
    {FrameStyle::deckle, "deckle", "Deckle edge", {26, 26, 26, 26}},
    {FrameStyle::lace, "lace", "Lace", {30, 30, 30, 30}},
    {FrameStyle::oval, "oval", "Oval mount", {18, 18, 18, 18}},
    {FrameStyle::ornate, "ornate", "Ornate", {40, 40, 40, 40}},
}};

const StyleInfo& info(FrameStyle style) {
    for (const auto& entry : styles)
        if (entry.style == style) return entry;
    return styles[0];
}
} // namespace

std::string_view rawValue(FrameStyle style) {
    return info(style).raw;
}

std::optional<FrameStyle> frameStyleFromRaw(std::string_view raw) {
    for (const auto& entry : styles)
        if (entry.raw == raw) return entry.style;
    return std::nullopt;
}

std::string_view title(FrameStyle style) {
    return info(style).title;
}

FrameMargins margins(FrameStyle style, bool turned) {
    FrameMargins m = info(style).margins;
    // The film's sprocket holes run along the sides that will face the paper's edges.
    if (style == FrameStyle::film && turned) return {m.left, m.top, m.right, m.bottom};
    return m;
}

} // namespace quillop
