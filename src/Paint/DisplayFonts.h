#pragma once

#include "Paint/FontName.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace quillop {

// The system font chosen for each display typeface. Empty until whoever chooses the fonts fills it.
struct DisplayFonts {
    std::map<FontName, std::string> names;

    std::optional<std::string> operator[](FontName font) const;
    // No name removes the entry.
    void set(FontName font, std::optional<std::string> name);

    // The chosen name of a display typeface when the system really has a font by that name (its PostScript,
    // full or family name, ignoring case). None for Chicago and Geneva, and for no or an empty name.
    std::optional<std::string> installedName(FontName font) const;

    bool operator==(const DisplayFonts&) const = default;
};

// Whether a typeface can be drawn with the choice: Chicago and Geneva always, a display typeface when its
// chosen font is installed.
bool isAvailable(FontName font, const DisplayFonts& fonts);

// The process-wide choice of system fonts, read and replaced from any thread.
namespace ChosenFonts {
DisplayFonts current();
void setCurrent(DisplayFonts fonts);
} // namespace ChosenFonts

} // namespace quillop

template <> struct std::hash<quillop::DisplayFonts> {
    std::size_t operator()(const quillop::DisplayFonts& fonts) const noexcept;
};
