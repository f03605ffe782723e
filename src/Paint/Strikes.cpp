/*
 * Finds or makes the strike for a typeface and size. Captured typefaces have one strike for all
 * sizes, stored under the bare typeface name and returned with a scale; display typefaces have one
 * per size and system font, returned with scale 1. `install` replaces the whole map at once, and
 * strikes already handed out live on through their shared pointers.
 */
#include "Paint/Strikes.h"

#include "Paint/GlyphCapture.h"
#include "Paint/RoundHalfUp.h"

#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

constexpr std::int64_t largestTextSize = 256;

// The cell grows with the size to leave room around the character. Size 16 gives width 72, height
// 36 (35.2 rounded up), pen column 8 and baseline row 24.
Box systemCell(std::int64_t size) {
    return {4 * size + 8, std::int64_t(std::ceil(2.2 * double(size))), (size + 1) / 2,
            std::int64_t(std::ceil(1.5 * double(size)))};
}

// A twelfth of the size, but at least one dot: 72 gives 6, 18 gives 2 (from 1.5) and 5 gives 1.
std::int64_t systemLeading(std::int64_t size) {
    return std::max<std::int64_t>(roundHalfUp(double(size) / 12.0), 1);
}

std::shared_ptr<Strike> systemStrike(FontName font, std::int64_t size, const std::string& name) {
    const Box box = systemCell(size);
    // The name, size and cell are captured by value because the strike keeps this function and
    // calls it long after this method has returned.
    return Strike::make(font, systemLeading(size), box, [name, size, box](char32_t scalar) {
        return captureGlyph(scalar, name, size, box.width, box.height, box.penX, box.baseline);
    });
}

// A display face with neither a chosen installed font nor a fallback: blank glyphs half the size wide, so that
// text still advances.
std::shared_ptr<Strike> blankStrike(FontName font, std::int64_t size) {
    const Box box = systemCell(size);
    const std::int64_t advance = (size + 1) / 2;
    return Strike::make(font, systemLeading(size), box, [box, advance](char32_t) {
        return DrawnCharacter{Bitmap(box.width, box.height), advance};
    });
}

std::shared_ptr<Strike> capturedStrike(FontName font, const CapturedGlyphs& glyphs,
                                       const std::optional<std::string>& fallbackFont) {
    return Strike::make(font, CapturedCell::leading, CapturedCell::box, capturedDraw(font, glyphs, fallbackFont));
}

} // namespace

std::int64_t drawableTextSize(std::int64_t size) {
    return std::clamp<std::int64_t>(size, 1, largestTextSize);
}

Strikes& Strikes::shared() {
    static Strikes instance;
    return instance;
}

std::string Strikes::key(FontName font, std::int64_t size, const std::string& systemFont) {
    return std::string(rawValue(font)) + " " + std::to_string(size) + " " + systemFont;
}

std::pair<std::shared_ptr<Strike>, double> Strikes::strike(FontName font, std::int64_t size,
                                                           const DisplayFonts& fonts) {
    // Clamped before anything else, so that the scale and the key both use the drawable size: 0
    // and 1 share a strike, as do 256 and 1000.
    size = drawableTextSize(size);
    if (!isDisplay(font)) {
        const std::string name(rawValue(font));
        const double scale = double(size) / double(*baseSize(font));
        {
            std::lock_guard guard(lock_);
            auto found = byKey_.find(name);
            if (found != byKey_.end()) return {found->second, scale};
        }
        // Never installed: a strike of blank glyphs, until `install` replaces it.
        auto blank = capturedStrike(font, {}, std::nullopt);
        std::lock_guard guard(lock_);
        // `try_emplace` keeps a strike that another thread or `install` put in since the lookup,
        // so a blank one can't replace captured glyphs here.
        return {byKey_.try_emplace(name, std::move(blank)).first->second, scale};
    }

    std::optional<std::string> name = fonts.installedName(font);
    if (!name) {
        // The fallback is read under the lock because `install` may be changing it.
        std::lock_guard guard(lock_);
        name = fallbackFont_;
    }
    // No font to draw with at all: the key names none.
    const std::string key = Strikes::key(font, size, name.value_or(""));
    {
        std::lock_guard guard(lock_);
        auto found = byKey_.find(key);
        if (found != byKey_.end()) return {found->second, 1.0};
    }
    // Made without the lock, since `Strike::make` draws the whole sample text and would hold up
    // other lookups.
    std::shared_ptr<Strike> made = name ? systemStrike(font, size, *name) : blankStrike(font, size);
    std::lock_guard guard(lock_);
    byKey_[key] = made;
    return {made, 1.0};
}

void Strikes::install(const std::map<FontName, CapturedGlyphs>& captured, std::optional<std::string> fallbackFont) {
    // An empty name counts as no fallback, so display faces get blank strikes instead of a font
    // with no name.
    if (fallbackFont && fallbackFont->empty()) fallbackFont.reset();
    std::unordered_map<std::string, std::shared_ptr<Strike>> strikes;
    for (FontName font : capturedFonts()) {
        auto glyphs = captured.find(font);
        // Checked while the new map is still local, before the cache is touched.
        QUILLOP_REQUIRE(glyphs != captured.end(), "both captured typefaces are installed together");
        strikes.emplace(std::string(rawValue(font)), capturedStrike(font, glyphs->second, fallbackFont));
    }
    std::lock_guard guard(lock_);
    byKey_ = std::move(strikes);
    fallbackFont_ = std::move(fallbackFont);
}

std::shared_ptr<Strike> Strikes::cached(const std::string& key) {
    std::lock_guard guard(lock_);
    auto found = byKey_.find(key);
    return found == byKey_.end() ? nullptr : found->second;
}

std::optional<std::string> Strikes::fallbackFont() {
    std::lock_guard guard(lock_);
    return fallbackFont_;
}

} // namespace quillop
