#pragma once

#include "Paint/DisplayFonts.h"
#include "Paint/Strike.h"
#include "Paint/StrikesFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace quillop {

// A text size as the renderer takes it: below 1 it is 1, above 256 it is 256. Sizes come from the editor
// (9 to 72) but also from loaded records, which may carry any number.
std::int64_t drawableTextSize(std::int64_t size);

// The process-wide cache of strikes: the captured Chicago and Geneva strikes that `install` puts in, and a
// system-font strike for every display typeface, size and system font asked for, made on first use and kept.
// Safe to use from any thread: its lock guards only the map and the fallback name; strikes are made and
// glyphs drawn outside it.
class Strikes {
public:
    static Strikes& shared();

    // The strike to draw a typeface at a size with the given choice of system fonts, and the factor its
    // glyphs and metrics are scaled by: size / base size for Chicago and Geneva, 1 for the display faces.
    std::pair<std::shared_ptr<Strike>, double> strike(FontName font, std::int64_t size, const DisplayFonts& fonts);

    // Makes the two captured strikes from what `loadStrikes` read, and makes them with the fallback font (for
    // display faces without an installed font and characters missing from a capture) the cache's whole
    // content. Both Chicago and Geneva must be given.
    void install(const std::map<FontName, CapturedGlyphs>& captured, std::optional<std::string> fallbackFont);

    // The key of a system-font strike: the typeface's raw value, the size and the system font's name, joined
    // by single blanks.
    static std::string key(FontName font, std::int64_t size, const std::string& systemFont);
    // The strike cached under a key, if any.
    std::shared_ptr<Strike> cached(const std::string& key);
    std::optional<std::string> fallbackFont();

private:
    std::mutex lock_;
    std::unordered_map<std::string, std::shared_ptr<Strike>> byKey_;
    std::optional<std::string> fallbackFont_;
};

// The cell, leading and drawing of captured strikes.
namespace CapturedCell {
inline constexpr Box box{64, 48, 4, 32};
inline constexpr std::int64_t leading = 1;
inline constexpr std::int64_t fallbackSize = 16;
} // namespace CapturedCell

// What a captured strike's draw does: the glyph map (keys of one scalar only) drawn into the 64 × 48 cell,
// and characters it lacks from the fallback font at 16 px; without a fallback they are blank, half the base
// size wide.
Strike::Draw capturedDraw(FontName font, const CapturedGlyphs& glyphs, std::optional<std::string> fallbackFont);

} // namespace quillop
