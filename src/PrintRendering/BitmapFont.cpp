/*
 * Measures text and draws it onto a grey raster from glyph bitmaps. Measuring and drawing both
 * look a scalar up through glyph, so one the font lacks takes the fallback glyph, or without a
 * fallback has no width and leaves no ink. The text overloads use the first scalar of each
 * character, which keeps width and draw in step: draw returns the pen position after the text,
 * with advances multiplied by scale.
 */
#include "PrintRendering/BitmapFont.h"

#include "PrintRendering/Unicode.h"

#include <algorithm>

namespace quillop {

// The pointer leads into the font's own storage, so the caller must not delete it or keep it
// longer than the font.
const BitmapFont::Glyph* BitmapFont::glyph(char32_t scalar) const {
    if (auto found = glyphs_.find(scalar); found != glyphs_.end()) return &found->second;
    return fallback_ ? &*fallback_ : nullptr;
}

bool BitmapFont::hasGlyph(std::string_view character) const {
    return hasGlyph(unicode::firstScalar(character));
}

int BitmapFont::advance(char32_t scalar) const {
    const Glyph* g = glyph(scalar);
    return g ? g->advance : 0;
}

int BitmapFont::advance(std::string_view character) const {
    return advance(unicode::firstScalar(character));
}

int BitmapFont::width(std::string_view text) const {
    int sum = 0;
    for (const std::string& c : unicode::characters(text)) sum += advance(unicode::firstScalar(c));
    return sum;
}

int BitmapFont::draw(std::string_view text, Raster& raster, int x, int y, int scale, std::uint8_t value) const {
    for (const std::string& c : unicode::characters(text))
        x = draw(unicode::firstScalar(c), raster, x, y, scale, value);
    return x;
}

int BitmapFont::draw(char32_t scalar, Raster& raster, int x, int y, int scale, std::uint8_t value) const {
    const Glyph* g = glyph(scalar);
    if (!g) return x;
    drawGlyph(*g, raster, x, y, scale, value);
    return x + g->advance * scale;
}

// y is the top of the line and the baseline lies ascent_ × scale below it. At scale 1 with an
// ascent of 12, a glyph 10 high with a yOffset of −2 starts at y + 4 and reaches 2 pixels under
// the baseline.
void BitmapFont::drawGlyph(const Glyph& g, Raster& raster, int x, int y, int scale, std::uint8_t value) const {
    // 64-bit positions: metrics come from a file and may be far off the raster.
    const std::int64_t top = std::int64_t(y) + (std::int64_t(ascent_) - g.yOffset - g.height) * scale;
    // Keeps the loop within both the glyph's width and its stored bits.
    const int columns = std::min(g.width, g.bits);
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const std::int64_t rowTop = top + std::int64_t(r) * scale;
        // Rows go downward, so the first one below the raster ends the glyph, whereas a row above
        // it is only skipped because later ones may still be visible.
        if (rowTop >= raster.height()) break;
        if (rowTop + scale <= 0) continue;
        for (int j = 0; j < columns; ++j) {
            if (!g.inked(r, j)) continue;
            const std::int64_t left = std::int64_t(x) + (std::int64_t(g.xOffset) + j) * scale;
            if (left >= raster.width() || left + scale <= 0) continue;
            // At scale 1 the checks above prove that the pixel lies inside the raster, so it is
            // written directly. A larger block may be partly outside, and its corner may then be
            // negative when it goes to fill.
            if (scale == 1)
                raster.pixels()[std::size_t(rowTop) * std::size_t(raster.width()) + std::size_t(left)] = value;
            else
                raster.fill(int(left), int(rowTop), scale, scale, value);
        }
    }
}

} // namespace quillop
