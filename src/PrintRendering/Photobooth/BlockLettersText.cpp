/*
 * Sets text as dots in two stages. The text is first reduced to characters the font can draw, then
 * their glyphs are measured and copied side by side into one grid, stored row by row. The bitmap
 * stage runs the reduction itself, so callers can hand it raw UTF-8.
 */
#include "PrintRendering/Photobooth/BlockLetters.h"

#include "PrintRendering/Unicode.h"

#include <QString>

namespace quillop {

std::string BlockLetters::normalized(std::string_view text) {
    // Accents come off with the combining marks that decomposition splits from their letters.
    QString decomposed =
        QString::fromUtf8(text.data(), qsizetype(text.size())).normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.unicode() >= 0x0300 && c.unicode() <= 0x036F; });
    const QByteArray upper = decomposed.toUpper().toUtf8();

    std::string result;
    for (const std::string& character :
         unicode::characters(std::string_view(upper.constData(), std::size_t(upper.size())))) {
        const std::u32string scalars = unicode::scalars(character);
        // A character made of several scalars becomes one space as a whole, even if one of them
        // has a glyph.
        if (scalars.size() == 1 && glyph(scalars[0]) != nullptr) {
            result += character;
        } else {
            result += ' ';
        }
    }
    return result;
}

BlockLetters::Text BlockLetters::bitmap(std::string_view text) {
    std::vector<const Glyph*> glyphs;
    int width = 0;
    // Every character of a normalized text has a glyph.
    for (char32_t scalar : unicode::scalars(normalized(text))) {
        glyphs.push_back(glyph(scalar));
        width += glyphs.back()->width + 1;
    }
    // The last glyph counts its blank column too: widths 3 and 5 give 4 + 6 = 10 columns and 50
    // dots, blank until inked below.
    Text result{width, std::vector<bool>(std::size_t(width) * height)};
    int left = 0;
    for (const Glyph* g : glyphs) {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < g->width; ++column)
                result.dots[std::size_t(row) * std::size_t(width) + std::size_t(left + column)] = g->ink(row, column);
        left += g->width + 1;
    }
    return result;
}

} // namespace quillop
