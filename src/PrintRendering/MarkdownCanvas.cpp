#include "PrintRendering/MarkdownCanvas.h"

#include <algorithm>
#include <string>

namespace quillop {

namespace {
constexpr std::uint8_t black = 0;
constexpr std::uint8_t white = 255;
} // namespace

void Canvas::growTo(int rows) {
    if (rows > raster.height()) raster.addRows(rows - raster.height());
}

std::size_t Canvas::drawLines(const std::vector<StyledLine>& lines, int x, const Face& face) {
    const int h = face.lineHeight();
    std::size_t drawn = 0;
    for (const StyledLine& line : lines) {
        if (isFull()) break;
        growTo(y + h);
        drawLine(line, x, face);
        bottom = y + h;
        y = bottom + lineGap(base.lineHeight());
        ++drawn;
    }
    return drawn;
}

void Canvas::takeLine() {
    const int h = base.lineHeight();
    growTo(y + h);
    bottom = y + h;
    y = bottom + lineGap(h);
}

void Canvas::drawLine(const StyledLine& line, int x, const Face& face) {
    const int h = face.lineHeight();
    const int ascent = face.ascent();
    const int stroke = underlineThickness(h);
    std::size_t start = 0;
    while (start < line.size()) {
        // One run of characters of the same style.
        const MarkdownDocument::Style style = line[start].style;
        std::size_t end = start;
        int runWidth = 0;
        while (end < line.size() && line[end].style == style) runWidth += face.advance(line[end++].character);

        std::uint8_t ink = black;
        if (style.contains(MarkdownDocument::Style::strong())) {
            raster.fill(x, y, runWidth, h, black);
            ink = white;
        }
        int pen = x;
        for (std::size_t i = start; i < end; ++i) {
            const BitmapFont::Glyph* glyph = face.font->glyph(unicode::firstScalar(line[i].character));
            if (!glyph) continue;
            face.font->drawGlyph(*glyph, raster, pen, y, face.scale, ink);
            pen += glyph->advance * face.scale;
        }
        if (style.contains(MarkdownDocument::Style::emphasis()))
            raster.fill(x, y + ascent + face.scale, runWidth, stroke, ink);
        if (style.contains(MarkdownDocument::Style::strikethrough()))
            raster.fill(x, y + ascent - ascent / 3, runWidth, stroke, ink);
        x += runWidth;
        start = end;
    }
}

int Canvas::drawMarker(const MarkdownDocument::ListMarker& marker, int x) {
    const int h = base.lineHeight();
    growTo(y + h);
    if (const auto* number = std::get_if<MarkdownDocument::Number>(&marker)) {
        // Always "n. ", whatever the text wrote after the number.
        const std::string text = std::to_string(number->value) + ". ";
        base.font->draw(text, raster, x, y, base.scale, black);
        return base.font->width(text) * base.scale;
    }
    if (const auto* box = std::get_if<MarkdownDocument::Checkbox>(&marker)) {
        const int side = base.ascent();
        const int border = side < 16 ? 2 : side / 8;
        const int top = y + (h - side) / 2;
        raster.fill(x, top, side, side, black);
        raster.fill(x + border, top + border, side - 2 * border, side - 2 * border, white);
        if (box->checked) drawCross(x + 2 * border, top + 2 * border, side - 4 * border, border);
        return side + base.mWidth();
    }
    base.font->draw(U'\u2022', raster, x, y, base.scale, black);
    return 2 * base.mWidth();
}

void Canvas::drawBar(int x, int thickness, int from) {
    growTo(y);
    raster.fill(x, from, thickness, y - from, black);
}

void Canvas::drawCross(int x0, int y0, int s, int t) {
    for (int j = 0; j < s; ++j) {
        raster.fill(x0 + j, y0 + j, t, t, black);
        raster.fill(x0 + s - 1 - j, y0 + j, t, t, black);
    }
}

} // namespace quillop
