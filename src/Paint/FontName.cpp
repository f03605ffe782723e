/*
 * Answers questions about fonts from two parallel tables and from the enum's order, in which the
 * two captured fonts come before the display fonts.
 */
#include "Paint/FontName.h"

namespace quillop {

namespace {

constexpr std::array<FontName, 8> all{FontName::chicago,   FontName::geneva,   FontName::anton,   FontName::bangers,
                                      FontName::comicNeue, FontName::pacifico, FontName::fraktur, FontName::alfaSlab};
// Indexed by the enum's value, so these texts must stay in its declaration order.
constexpr std::array<std::string_view, 8> raws{"Chicago",    "Geneva",   "Anton",   "Bangers",
                                               "Comic Neue", "Pacifico", "Fraktur", "Alfa Slab"};

} // namespace

std::span<const FontName> allFontNames() {
    return all;
}

std::span<const FontName> capturedFonts() {
    // Relies on the captured fonts being declared first; displayFonts and isDisplay rest on the
    // same split after value 1.
    return std::span(all).first(2);
}

std::span<const FontName> displayFonts() {
    return std::span(all).subspan(2);
}

std::string_view rawValue(FontName font) {
    return raws[std::size_t(font)];
}

std::optional<FontName> fontNameFromRaw(std::string_view raw) {
    // A linear search through rawValue, so both directions of the conversion share one table.
    for (FontName font : all)
        if (rawValue(font) == raw) return font;
    return std::nullopt;
}

bool isDisplay(FontName font) {
    return std::size_t(font) > 1;
}

std::optional<std::int64_t> baseSize(FontName font) {
    switch (font) {
    case FontName::chicago:
        return 12;
    case FontName::geneva:
        return 9;
    default:
        return std::nullopt;
    }
}

} // namespace quillop
