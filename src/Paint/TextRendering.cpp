/*
 * Sets text as ink in two stages: layOutLines finds the baseline and anchor of each line, and
 * renderLine draws each line that is not empty into its own bitmap. Glyphs and the scale to draw
 * them at come from the shared strikes. textMetrics and renderLine round the scaled ascent and
 * descent in the same way, which keeps the ink and the page boxes in step.
 */
#include "Paint/TextRendering.h"

#include "Paint/InkOps.h"
#include "Paint/RoundHalfUp.h"
#include "Paint/Strikes.h"

#include <QString>

#include <array>
#include <cmath>

namespace quillop {

namespace {

constexpr std::int64_t margin = 3;

// Rows below the baseline that a face adds to a line: the shadow's two, or the outline's one.
std::int64_t faceAllowance(const Face& face) {
    // Shadow wins over outline and the two do not add up, matching renderLine, which draws a
    // single ring.
    return face.shadow ? 2 : face.outline ? 1 : 0;
}

struct Placed {
    Glyph glyph;
    std::int64_t pen;
};

// Scales by nearest dot, going from each target dot back to its source. At scale 1.5 a glyph 3
// dots wide covers 5 columns, read from source columns 0, 0, 1, 2, 2. Dots are only set, not
// cleared, so glyphs that overlap merge.
void drawScaled(Bitmap& canvas, const Glyph& glyph, std::int64_t left, double scale) {
    const std::int64_t w = roundHalfUp(double(glyph.ink.width()) * scale);
    const std::int64_t h = roundHalfUp(double(glyph.ink.height()) * scale);
    std::vector<std::uint8_t>& bits = canvas.mutableBits();
    for (std::int64_t j = 0; j < h; ++j) {
        const std::int64_t y = margin + j;
        if (y < 0 || y >= canvas.height()) continue;
        // Even when h was rounded up, the last row maps to a source row below the glyph's height.
        const auto sy = std::int64_t(std::floor(double(j) / scale));
        for (std::int64_t k = 0; k < w; ++k) {
            const std::int64_t x = left + k;
            if (x < 0 || x >= canvas.width()) continue;
            if (glyph.ink.dot(std::int64_t(std::floor(double(k) / scale)), sy) != 0)
                bits[std::size_t(y * canvas.width() + x)] = 1;
        }
    }
}

} // namespace

TextMetrics textMetrics(FontName font, std::int64_t size, const Face& face, bool grid, const DisplayFonts& fonts) {
    const auto [strike, scale] = Strikes::shared().strike(font, drawableTextSize(size), fonts);
    const std::int64_t a = roundHalfUp(double(strike->ascent()) * scale);
    const std::int64_t d = roundHalfUp(double(strike->descent()) * scale);
    const std::int64_t l = roundHalfUp(double(strike->leading()) * scale);
    const std::int64_t allowance = faceAllowance(face);
    TextMetrics metrics{a, d + allowance, l, a + d + allowance + l};
    // Integer division rounds up: 13 becomes 16, while 16 stays 16.
    if (grid) metrics.lineHeight = 8 * ((metrics.lineHeight + 7) / 8);
    return metrics;
}

RenderedLine renderLine(std::string_view text, FontName font, std::int64_t size, const Face& face,
                        const DisplayFonts& fonts) {
    const auto [strike, scale] = Strikes::shared().strike(font, drawableTextSize(size), fonts);
    const std::int64_t a = roundHalfUp(double(strike->ascent()) * scale);
    const std::int64_t d = roundHalfUp(double(strike->descent()) * scale);
    // Added to each glyph's advance to make room for the dots that the face effects put around a
    // letter.
    const std::int64_t extra = (face.bold ? 1 : 0) + (face.outline ? 1 : 0) + (face.shadow ? 2 : 0);

    std::vector<Placed> placed;
    std::int64_t pen = 0;
    for (uint scalar : QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4()) {
        Glyph glyph = strike->glyph(char32_t(scalar));
        const std::int64_t advance = roundHalfUp(double(glyph.advance) * scale) + extra;
        placed.push_back({std::move(glyph), pen});
        pen += advance;
    }

    RenderedLine line;
    // Italic widens the line by half the ascent, rounded up: an ascent of 9 adds 5.
    line.width = pen + (face.italic ? (a + 1) / 2 : 0);
    line.originX = margin;
    line.baseline = a + margin;
    Bitmap canvas(std::max<std::int64_t>(line.width + 14, 0), a + d + 6);
    // The pen sits at column penX inside the glyph's box, so subtracting it puts the pen itself,
    // not the box edge, at the margin.
    const std::int64_t penX = roundHalfUp(double(strike->box().penX) * scale);
    for (const Placed& p : placed) drawScaled(canvas, p.glyph, p.pen + margin - penX, scale);

    // The order of the effects matters. Bold is slanted along with the letters, the underline
    // comes after the slant and so stays straight, and the ring comes last, so it takes in the
    // underline too.
    if (face.bold) {
        constexpr std::array<Point, 1> right{Point{1, 0}};
        canvas = spreadInk(canvas, right);
    }
    if (face.italic) canvas = slantInk(canvas, line.baseline);
    // The underline spans the advances but not the extra italic width, and a line without any
    // advance gets none.
    if (face.underline && pen > 0) {
        for (std::int64_t x = margin; x < margin + pen; ++x) canvas.setDot(x, line.baseline + 1, 1);
    }
    if (face.shadow)
        canvas = ringInk(canvas, -1, 2);
    else if (face.outline)
        canvas = ringInk(canvas, -1, 1);
    line.ink = std::move(canvas);
    return line;
}

LaidOutLines layOutLines(const std::vector<std::string>& lines, const TextStyle& style, std::int64_t firstX,
                         std::int64_t y, std::int64_t otherX, bool grid, const DisplayFonts& fonts) {
    LaidOutLines out{{}, firstX, y};
    const TextMetrics metrics = textMetrics(style.font, style.size, style.face, grid, fonts);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Moves down before the check for an empty line, so blank lines keep their height.
        if (i > 0) y += metrics.lineHeight;
        const std::int64_t x = i == 0 ? firstX : otherX;
        out.endY = y;
        if (lines[i].empty()) {
            // An empty line ends at its anchor whatever the alignment, so a trailing blank line
            // leaves endX there.
            out.endX = x;
            continue;
        }
        RenderedLine rendered = renderLine(lines[i], style.font, style.size, style.face, fonts);
        const std::int64_t left = style.align == TextAlign::left     ? x
                                  : style.align == TextAlign::center ? x - rendered.width / 2
                                                                     : x - rendered.width;
        // The ink's corner is moved back by its margins so that the pen origin lands on (left, y).
        // The box has one spare dot on either side.
        out.lines.push_back({left - rendered.originX, y - rendered.baseline,
                             Rect{left - 1, y - metrics.ascent, left + rendered.width + 1, y + metrics.descent},
                             std::move(rendered.ink)});
        out.endX = left + rendered.width;
    }
    return out;
}

} // namespace quillop
