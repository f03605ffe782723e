/*
 * Measures a typeface from its own drawn dots and then serves its glyphs from a cache. `make`
 * draws the sample characters to find how far ink reaches from the baseline, and `glyph` crops
 * each later drawing to those rows, so glyphs of one strike share a height and a baseline.
 */
#include "Paint/Strike.h"

#include <algorithm>
#include <string_view>

namespace quillop {

namespace {

// Accented capitals, a bar and the letters that reach highest and lowest.
constexpr std::u32string_view sampleText = U"ÁÉÍÓÚ|Hdfghjklpqy";

} // namespace

std::shared_ptr<Strike> Strike::make(FontName font, std::int64_t leading, Box box, Draw draw) {
    std::int64_t ascent = 0;
    std::int64_t descent = 0;
    for (char32_t scalar : sampleText) {
        const DrawnCharacter drawn = draw(scalar);
        for (std::int64_t row = 0; row < drawn.dots.height(); ++row) {
            const auto* begin = drawn.dots.bits().data() + row * drawn.dots.width();
            // Blank rows don't count, so the result follows the ink and not the cell. With the
            // baseline at row 32, ink on rows 20 to 34 gives ascent 12 and descent 3.
            if (std::none_of(begin, begin + drawn.dots.width(), [](std::uint8_t dot) { return dot != 0; })) continue;
            ascent = std::max(ascent, box.baseline - row);
            descent = std::max(descent, row - box.baseline + 1);
        }
    }
    return std::make_shared<Strike>(font, ascent, descent, leading, box, std::move(draw));
}

Strike::Strike(FontName font, std::int64_t ascent, std::int64_t descent, std::int64_t leading, Box box, Draw draw)
    : font_(font), ascent_(ascent), descent_(descent), leading_(leading), box_(box), draw_(std::move(draw)) {}

Glyph Strike::glyph(char32_t scalar) const {
    {
        std::lock_guard guard(lock_);
        auto found = glyphs_.find(scalar);
        if (found != glyphs_.end()) return found->second;
    }
    // Drawn outside the lock: a slow rasteriser must not hold up readers of other glyphs.
    const DrawnCharacter drawn = draw_(scalar);
    // Leaves `penX` columns on both sides of the advance for overhanging ink: `penX` 4 and advance
    // 7 give 15 columns. An advance of 0 still gets one column, though the glyph keeps its 0.
    const std::int64_t width = 2 * box_.penX + std::max<std::int64_t>(drawn.advance, 1);
    const std::int64_t top = box_.baseline - ascent_;
    Glyph glyph{drawn.dots.cropped({0, top, width, top + ascent_ + descent_}), drawn.advance};
    std::lock_guard guard(lock_);
    glyphs_[scalar] = glyph;
    return glyph;
}

} // namespace quillop
