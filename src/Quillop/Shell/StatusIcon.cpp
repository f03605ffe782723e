/*
 * Draws the tray icon in layers: the brand's printer art recoloured with the ink, then, when
 * prints wait, a badge of digits over its bottom right corner. Positions are reckoned in art cells
 * and multiplied by a whole scale, so that cells keep to pixel edges.
 */
#include "Quillop/Shell/StatusIcon.h"

#include <QPainter>

#include <array>
#include <map>

namespace quillop::StatusIcon {

namespace {

// The side in cells of the square the art is taken to fill; the centring and the badge's place
// both rest on it.
constexpr int artCells = 16;

// Digits 3 cells wide and 5 high, "#" for ink.
const std::map<char, std::array<const char*, 5>>& glyphs() {
    static const std::map<char, std::array<const char*, 5>> table = {
        {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
        {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
        {'+', {"...", ".#.", "###", ".#.", "..."}},
    };
    return table;
}

} // namespace

PixelArt badge(std::size_t waiting) {
    const std::string text = waitingBadgeText(waiting);
    // A border cell on each side and 4 cells a character (3 of glyph, 1 of gap), less the gap
    // after the last: "7" is 5 cells wide, "9+" is 9.
    const std::size_t width = 2 + 4 * text.size() - 1;
    std::vector<std::string> rows(7, std::string(width, 'o'));
    for (std::size_t place = 0; place < text.size(); ++place) {
        // at throws for a character without a glyph, so the table must cover whatever
        // waitingBadgeText can return: digits and "+".
        const auto& glyph = glyphs().at(text[place]);
        for (std::size_t y = 0; y < 5; ++y)
            for (std::size_t x = 0; x < 3; ++x)
                if (glyph[y][x] == '#') rows[1 + y][1 + 4 * place + x] = 'w';
    }
    return PixelArt{rows};
}

QImage image(const StatusIconLook& look, const QColor& ink, int size) {
    const int scale = size >= 2 * artCells ? 2 : 1;
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const auto art = Brand::pixelArtImage(Brand::menuBarArt(look.state), scale);
    if (!art) return canvas;

    // The art's black cells in the ink colour.
    QImage inked = *art;
    {
        QPainter tint(&inked);
        // SourceIn takes the colour from the fill and the alpha from the art, so transparent cells
        // stay transparent.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(inked.rect(), ink);
    }
    // Size 22 has scale 1 and a margin of 3 pixels; size 44 has scale 2 and a margin of 6.
    const int origin = (size - artCells * scale) / 2;
    QPainter painter(&canvas);
    painter.setOpacity(look.dimmed ? dimmedOpacity : 1.0);
    painter.drawImage(origin, origin, inked);
    painter.setOpacity(1.0);

    if (look.waiting > 0) {
        const PixelArt count = badge(look.waiting);
        // The badge ends flush with the art's right and bottom edges: a one-digit badge, 5 cells
        // by 7, starts at cell 11, 9. The cleared strip is therefore needed only on its left and
        // top.
        const int x = origin + (artCells - count.width()) * scale;
        const int y = origin + (artCells - count.height()) * scale;
        // A cell of clear space around the badge keeps it apart from the printer's lines.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(x - scale, y - scale, (count.width() + 1) * scale, (count.height() + 1) * scale),
                         Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        Brand::drawPixelArt(painter, count, x, y, scale);
    }
    return canvas;
}

QIcon icon(const StatusIconLook& look, const QColor& ink) {
    QIcon made;
    for (const int size : sizes) made.addPixmap(QPixmap::fromImage(image(look, ink, size)));
    return made;
}

} // namespace quillop::StatusIcon
