/*
 * Makes the function that draws a strike's characters from captured glyphs. The glyphs are indexed
 * by scalar once, and each call then looks its scalar up, paints the captured rows if found, and
 * otherwise captures the glyph from the fallback font or returns a blank cell.
 */
#include "Paint/GlyphCapture.h"
#include "Paint/Strikes.h"

#include <QString>

#include <unordered_map>

namespace quillop {

namespace {

// The one scalar of a key, or none for a key of any other length.
std::optional<char32_t> soleScalar(const std::string& key) {
    // Counted in scalars, not bytes or UTF-16 units, so a character outside the basic plane still
    // counts as one.
    const QList<uint> scalars = QString::fromStdString(key).toUcs4();
    if (scalars.size() != 1) return std::nullopt;
    return char32_t(scalars.front());
}

DrawnCharacter drawCaptured(const CapturedGlyph& glyph) {
    const Box& box = CapturedCell::box;
    DrawnCharacter drawn{Bitmap(box.width, box.height), glyph.advance};
    // Rows and columns outside the cell are dropped.
    for (std::size_t r = 0; r < glyph.rows.size(); ++r) {
        const std::int64_t y = glyph.y + std::int64_t(r);
        // Rows above the cell are skipped, as later ones may still fall inside; below it the loop
        // can stop, since y only grows.
        if (y < 0) continue;
        if (y >= box.height) break;
        const QList<uint> scalars = QString::fromStdString(glyph.rows[r]).toUcs4();
        for (qsizetype k = 0; k < scalars.size() && glyph.x + k < box.width; ++k)
            if (scalars[k] == '#') drawn.dots.setDot(glyph.x + k, y, 1);
    }
    return drawn;
}

} // namespace

Strike::Draw capturedDraw(FontName font, const CapturedGlyphs& glyphs, std::optional<std::string> fallbackFont) {
    // Shared ownership lets copies of the returned function use one table.
    auto byScalar = std::make_shared<std::unordered_map<char32_t, CapturedGlyph>>();
    for (const auto& [key, glyph] : glyphs)
        if (auto scalar = soleScalar(key)) byScalar->emplace(*scalar, glyph);
    // Half the base size, rounded up: 9 gives 5 and 12 gives 6. A face without a base size counts
    // as 12.
    const std::int64_t blankAdvance = (baseSize(font).value_or(12) + 1) / 2;
    return [byScalar, fallbackFont, blankAdvance](char32_t scalar) {
        auto found = byScalar->find(scalar);
        if (found != byScalar->end()) return drawCaptured(found->second);
        const Box& box = CapturedCell::box;
        if (!fallbackFont) return DrawnCharacter{Bitmap(box.width, box.height), blankAdvance};
        return captureGlyph(scalar, *fallbackFont, CapturedCell::fallbackSize, box.width, box.height, box.penX,
                            box.baseline);
    };
}

} // namespace quillop
