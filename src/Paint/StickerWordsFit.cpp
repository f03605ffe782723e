/*
 * Lays words out in a box and draws them, slanted, into the pen's ink. The text is split into
 * lines, the candidate sizes are tried in turn, and the first rendering that fits is drawn upright
 * into a scratch bitmap. The pen is then filled by looking up a scratch dot for each pen dot,
 * while the caret's points are turned directly. One copy of the display fonts serves the whole
 * fit, so that measuring and rendering agree.
 */
#include "Paint/StickerWordsFit.h"

#include "Paint/DisplayFonts.h"
#include "Paint/RoundHalfUp.h"

#include <cmath>

namespace quillop {

namespace {

struct Candidate {
    FontName font;
    std::int64_t size;
};

// The offered sizes above 11 in Chicago, largest first, then Geneva's two smallest.
constexpr std::array<Candidate, 9> candidates{{{FontName::chicago, 72},
                                               {FontName::chicago, 48},
                                               {FontName::chicago, 36},
                                               {FontName::chicago, 24},
                                               {FontName::chicago, 18},
                                               {FontName::chicago, 14},
                                               {FontName::chicago, 12},
                                               {FontName::geneva, 10},
                                               {FontName::geneva, 9}}};

// The renderings come back in the order of the lines given, one each, so callers can index them by
// line number.
std::pair<TextMetrics, std::vector<RenderedLine>>
rendered(FontName font, std::int64_t size, const std::vector<std::string>& lines, const DisplayFonts& fonts) {
    std::pair<TextMetrics, std::vector<RenderedLine>> out{textMetrics(font, size, Face::plain(), false, fonts), {}};
    for (const std::string& line : lines) out.second.push_back(renderLine(line, font, size, Face::plain(), fonts));
    return out;
}

} // namespace

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        // After a trailing break `start` equals the text's length: `find` then finds nothing and
        // `substr` yields an empty string, so "a\n" gives "a" and "".
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

std::pair<TextMetrics, std::vector<RenderedLine>> renderLines(FontName font, std::int64_t size,
                                                              const std::vector<std::string>& lines) {
    return rendered(font, size, lines, ChosenFonts::current());
}

std::vector<Point> fitWords(Pen& pen, const std::array<std::int64_t, 4>& box, std::optional<double> angle,
                            std::string_view words) {
    const std::vector<std::string> lines = splitLines(words);
    const auto n = std::int64_t(lines.size());
    // The box holds left, top, right and bottom; `across` and `down` scale them to pen dots.
    const double bx = double(box[0]) * pen.across;
    const double by = double(box[1]) * pen.down;
    const double bw = double(box[2] - box[0]) * pen.across;
    const double bh = double(box[3] - box[1]) * pen.down;

    // The first candidate whose lines fit both ways; when none does, the smallest, overflowing the box.
    const DisplayFonts fonts = ChosenFonts::current();
    std::optional<std::pair<TextMetrics, std::vector<RenderedLine>>> chosen;
    for (const Candidate& candidate : candidates) {
        const TextMetrics metrics = textMetrics(candidate.font, candidate.size, Face::plain(), false, fonts);
        // Leading counts between lines but not after the last: two lines of height 20 with leading
        // 2 need 38 dots. Height is tested first because it needs no rendering.
        if (double(metrics.lineHeight * n - metrics.leading) > bh) continue;
        auto tried = rendered(candidate.font, candidate.size, lines, fonts);
        bool fits = true;
        for (const RenderedLine& line : tried.second) fits = fits && double(line.width) <= bw;
        if (fits) {
            chosen = std::move(tried);
            break;
        }
    }
    if (!chosen) chosen = rendered(FontName::geneva, 9, lines, fonts);
    // From here on `rendered` names the chosen lines and hides the helper function.
    const auto& [metrics, rendered] = *chosen;

    // Centred in the box, into a scratch picture the size of the pen.
    Bitmap scratch(pen.width(), pen.height());
    const double block = double(metrics.lineHeight * n - metrics.leading);
    const double cx = bx + bw / 2;
    const double y0 = by + (bh - block) / 2 + double(metrics.ascent);
    for (std::int64_t k = 0; k < n; ++k) {
        const RenderedLine& line = rendered[std::size_t(k)];
        // The line's left edge is rounded, then moved back by `originX` so that this column of the
        // ink lands on it: centre 50, width 21 and origin 3 give 39.5, rounded to 40, then 37.
        const std::int64_t left = roundHalfUp(cx - double(line.width) / 2) - line.originX;
        const std::int64_t top = roundHalfUp(y0 + double(k * metrics.lineHeight)) - line.baseline;
        for (std::int64_t r = 0; r < line.ink.height(); ++r)
            for (std::int64_t c = 0; c < line.ink.width(); ++c)
                if (line.ink.dot(c, r) != 0) scratch.setDot(left + c, top + r, 1);
    }

    std::vector<Point> caret;
    // `splitLines` returns at least one line, so `back()` is valid even for empty words.
    const std::int64_t caretX = roundHalfUp(cx + double(rendered.back().width) / 2) + 1;
    const std::int64_t lastBaseline = roundHalfUp(y0 + double((n - 1) * metrics.lineHeight));
    // The bar is ascent plus descent dots tall: a baseline of 40, ascent 12 and descent 3 give
    // rows 28 to 42.
    for (std::int64_t y = lastBaseline - metrics.ascent; y < lastBaseline + metrics.descent; ++y)
        caret.push_back({caretX, y});

    // Slanted about the box's centre: each pen dot looks up where it came from.
    const double theta = angle.value_or(0);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double cy = by + bh / 2;
    for (std::int64_t row = 0; row < pen.height(); ++row) {
        for (std::int64_t col = 0; col < pen.width(); ++col) {
            const double l = double(col);
            const double kk = double(row);
            // The inverse turn, from target to source, leaves no holes in the ink as turning each
            // ink dot forward could. At a quarter turn the pen dot 10 below the centre reads the
            // scratch dot 10 to its right.
            const std::int64_t x = roundHalfUp(c * (l - cx) + cx + s * (kk - cy));
            const std::int64_t y = roundHalfUp(cy - s * (l - cx) + c * (kk - cy));
            if (scratch.dot(x, y) != 0) pen.ink.setDot(col, row, 1);
        }
    }
    for (Point& p : caret) {
        const double x = double(p.x);
        const double y = double(p.y);
        // The forward turn: `s` has the opposite signs to the lookup above, which makes the caret
        // land beside the turned words.
        p = {roundHalfUp(c * (x - cx) + cx - s * (y - cy)), roundHalfUp(s * (x - cx) + cy + c * (y - cy))};
    }
    return caret;
}

} // namespace quillop
