#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillop {

// The eight typefaces of bitmap text. Chicago and Geneva are drawn from captured bitmap strikes; the six
// display faces are rasterised from system fonts. Outside memory a font is known only by its raw text.
enum class FontName { chicago, geneva, anton, bangers, comicNeue, pacifico, fraktur, alfaSlab };

// Every font in declaration order.
std::span<const FontName> allFontNames();
// The fonts drawn from captured strikes: Chicago, Geneva.
std::span<const FontName> capturedFonts();
// The fonts drawn from system fonts, in declaration order.
std::span<const FontName> displayFonts();

// "Chicago", "Geneva", "Anton", "Bangers", "Comic Neue", "Pacifico", "Fraktur", "Alfa Slab".
std::string_view rawValue(FontName font);
// An exact, case-sensitive match of a raw text; none for any other text.
std::optional<FontName> fontNameFromRaw(std::string_view raw);

bool isDisplay(FontName font);
// The pixel size a captured font was captured at (Chicago 12, Geneva 9); none for a display font.
std::optional<std::int64_t> baseSize(FontName font);

} // namespace quillop
