/*
 * Draws styled lines, list markers and bars onto a raster that grows as y moves down. Each drawing
 * step first grows the raster, then paints, then reports its extent to placed, which enforces the
 * row limit. Positions are rows of the rendering, and origin is subtracted only when the raster
 * itself is touched.
 */
#include "PrintRendering/MarkdownCanvas.h"

#include <algorithm>
#include <string>

namespace quillop {

namespace {
constexpr std::uint8_t black = 0;
constexpr std::uint8_t white = 255;
} // namespace

void Canvas::growTo(int rows) {
    if (rows - origin > raster.height()) raster.addRows(rows - origin - raster.height());
}

void Canvas::fill(int x, int top, int w, int h, std::uint8_t value) {
    raster.fill(x, top - origin, w, h, value);
}

void Canvas::drawLineAndMoveDown(const StyledLine& line, int x, const Face& face) {
    const int h = face.lineHeight();
    growTo(y + h);
    drawLine(line, x, face);
    placed(y, y + h);
    // The gap comes from the body face even for a larger face, so spacing stays even.
    y = bottom + lineGap(base.lineHeight());
}

LineSink Canvas::linesAt(int x, const Face& face) {
    // The sink keeps a reference to the face and a pointer to this canvas, so both must outlive
    // it.
    return [this, x, &face](const StyledLine& line) { drawLineAndMoveDown(line, x, face); };
}

void Canvas::takeLine() {
    const int h = base.lineHeight();
    growTo(y + h);
    placed(y, y + h);
    y = bottom + lineGap(h);
}

void Canvas::placed(int top, int newBottom) {
    bottom = newBottom;
    if (!limit || bottom <= *limit) return;
    // The pixel scan in inked runs only past the limit, so drawing below it costs nothing extra.
    if (inked()) throw LimitPassed{bottom};
    // Nothing printable yet, so every row so far is white paper: keep only what was just drawn, which the bar
    // of a quote or a code block may still reach, so that blank text past the limit holds no memory.
    const int keep = std::clamp(top - origin, 0, raster.height());
    // With limit 100, a blank line over rows 90 to 114 keeps 24 raster rows, and origin goes from
    // 0 to 90.
    raster = Raster(raster.width(), raster.height() - keep,
                    std::vector<std::uint8_t>(raster.pixels().begin() + std::ptrdiff_t(keep) * raster.width(),
                                              raster.pixels().end()));
    origin += keep;
}

bool Canvas::inked() const {
    return std::any_of(raster.pixels().begin(), raster.pixels().end(), [](std::uint8_t p) { return p < 128; });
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
            // The black ground goes down before the glyphs, which are then drawn in white, as are
            // any strokes through them.
            fill(x, y, runWidth, h, black);
            ink = white;
        }
        int pen = x;
        for (std::size_t i = start; i < end; ++i) {
            const BitmapFont::Glyph* glyph = face.font->glyph(unicode::firstScalar(line[i].character));
            if (!glyph) continue;
            face.font->drawGlyph(*glyph, raster, pen, y - origin, face.scale, ink);
            pen += glyph->advance * face.scale;
        }
        if (style.contains(MarkdownDocument::Style::emphasis()))
            fill(x, y + ascent + face.scale, runWidth, stroke, ink);
        if (style.contains(MarkdownDocument::Style::strikethrough()))
            fill(x, y + ascent - ascent / 3, runWidth, stroke, ink);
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
        base.font->draw(text, raster, x, y - origin, base.scale, black);
        return base.font->width(text) * base.scale;
    }
    if (const auto* box = std::get_if<MarkdownDocument::Checkbox>(&marker)) {
        const int side = base.ascent();
        // A side of 24 gives border 3, a white inside of 18 and a cross of side 12 starting 6 in;
        // its strokes end at 21 at most, short of the frame.
        const int border = side < 16 ? 2 : side / 8;
        const int top = y + (h - side) / 2;
        fill(x, top, side, side, black);
        fill(x + border, top + border, side - 2 * border, side - 2 * border, white);
        if (box->checked) drawCross(x + 2 * border, top + 2 * border, side - 4 * border, border);
        return side + base.mWidth();
    }
    // A bullet is what remains once the number and checkbox are ruled out; its text starts two M
    // widths in, whatever the glyph's own width.
    base.font->draw(U'\u2022', raster, x, y - origin, base.scale, black);
    return 2 * base.mWidth();
}

void Canvas::drawBar(int x, int thickness, int from) {
    // After a line, y already lies past the gap below it, so the raster can end short of the bar's
    // foot.
    growTo(y);
    fill(x, from, thickness, y - from, black);
}

void Canvas::drawCross(int x0, int y0, int s, int t) {
    for (int j = 0; j < s; ++j) {
        // Each step stamps a t by t square on both diagonals, so the strokes reach up to t - 1
        // pixels past the square's right and bottom edges.
        fill(x0 + j, y0 + j, t, t, black);
        fill(x0 + s - 1 - j, y0 + j, t, t, black);
    }
}

} // namespace quillop
