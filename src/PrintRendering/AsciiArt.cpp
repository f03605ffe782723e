/*
 * Turns a grey raster into a grid of characters, as text or drawn again as a picture. cellsOf does
 * the shared work: it sizes the grid from the face and fills it either from the braille drawing or
 * from the ink table, with edge marks taking precedence. lines joins the resulting cells into
 * strings, and render draws them one by one. The remaining functions give the styles their names
 * and ramps and hash the options.
 */
#include "PrintRendering/AsciiArt.h"

#include "PrintRendering/RawValues.h"
#include "PrintRendering/Terminus.h"
#include "PrintRendering/Unicode.h"
#include "Runtime/Contract.h"

#include <utility>

namespace quillop {

namespace {

constexpr RawValues<AsciiStyle, 4> styleRaws{{"classic", "detailed", "blocks", "braille"}};
// Indexed by the enumerator's value, so the titles must keep the order in which AsciiStyle
// declares its styles.
constexpr std::array<std::string_view, 4> styleTitles{"Classic", "Detailed", "Blocks", "Braille"};

constexpr std::string_view printableAscii = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                            "abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(printableAscii.size() == 95);

// The cells of a drawing: c across, n down, one character each, row by row.
struct Cells {
    int across = 0;
    int down = 0;
    std::vector<std::string> characters;
};

Cells cellsOf(const AsciiArt& art, const Raster& raster) {
    const BitmapFont& face = art.face();
    const int w = face.advance(U' ');
    const int h = face.lineHeight();
    QUILLOP_REQUIRE(w > 0 && h > 0, "an ASCII-art face has a space or fallback advance and a line height");
    Cells cells;
    // Columns round down and rows round up. With 8 × 16 cells, a raster of 390 × 100 gives 48
    // columns, leaving 6 pixels at the right unused, and 7 rows, the last reaching 12 pixels past
    // the bottom, which count as white.
    const int c = raster.width() / w;
    const int n = (raster.height() + h - 1) / h;
    // Both counts stay 0 here, so lines never divides by across and render returns a raster of no
    // height.
    if (c == 0 || n == 0) return cells;
    cells.across = c;
    cells.down = n;

    std::string_view rampText;
    // Characters of the caller's own come before the style, so with them even the braille style
    // takes the ramp path.
    if (art.characters) {
        rampText = *art.characters;
    } else if (auto styleRamp = ramp(art.style)) {
        rampText = *styleRamp;
    } else {
        // Braille returns before the edge marks are computed, so art.edges has no effect on it.
        for (const std::string& line : AsciiArt::brailleLines(w, h, c, n, raster))
            for (std::string& ch : unicode::characters(line)) cells.characters.push_back(std::move(ch));
        return cells;
    }

    const auto table = AsciiArt::inkTable(rampText, face, w);
    const auto greys = cellMeans(w, h, c, n, raster);
    std::vector<std::optional<char>> marks;
    if (art.edges) marks = AsciiArt::edgeMarks(w, h, c, n, raster);
    cells.characters.reserve(greys.size());
    for (std::size_t i = 0; i < greys.size(); ++i) {
        // marks is empty when edges are off. Otherwise it has one entry for each cell in the same
        // order as greys, and a mark replaces the ramp's character.
        if (!marks.empty() && marks[i])
            cells.characters.emplace_back(1, *marks[i]);
        else
            cells.characters.push_back(table[std::size_t(greys[i])]);
    }
    return cells;
}

} // namespace

std::string_view rawValue(AsciiStyle style) {
    return styleRaws.of(style);
}

std::optional<AsciiStyle> asciiStyleFromRaw(std::string_view raw) {
    return styleRaws.parse(raw);
}

std::string_view title(AsciiStyle style) {
    return styleTitles[std::size_t(style)];
}

std::optional<std::string_view> ramp(AsciiStyle style) {
    switch (style) {
    case AsciiStyle::classic:
        return " .:-=+*#%@";
    case AsciiStyle::detailed:
        return printableAscii;
    case AsciiStyle::blocks:
        return " \u2591\u2592\u2593\u2588";
    case AsciiStyle::braille:
        return std::nullopt;
    }
    return std::nullopt;
}

const BitmapFont& AsciiArt::face() const {
    switch (columns) {
    case 24:
        return Terminus::font(32);
    case 32:
        return Terminus::font(24);
    case 64:
        return Terminus::font(12);
    default:
        return Terminus::font(16);
    }
}

std::vector<std::string> AsciiArt::lines(const Raster& raster) const {
    const Cells cells = cellsOf(*this, raster);
    std::vector<std::string> result(std::size_t(cells.down));
    for (int i = 0; i < cells.across * cells.down; ++i)
        result[std::size_t(i / cells.across)] += cells.characters[std::size_t(i)];
    return result;
}

Raster AsciiArt::render(const Raster& raster) const {
    const Cells cells = cellsOf(*this, raster);
    const BitmapFont& font = face();
    const int h = font.lineHeight();
    // The width is the input's, so a strip narrower than one cell may stay white at the right; the
    // height is a whole number of lines and can exceed the input's.
    Raster result(raster.width(), cells.down * h);
    // Cell by cell rather than from the joined lines: a ramp character that would merge with its neighbour
    // into one grapheme must not shift the rest of the line.
    for (int line = 0; line < cells.down; ++line) {
        int pen = 0;
        for (int column = 0; column < cells.across; ++column) {
            const std::string& ch = cells.characters[std::size_t(line * cells.across + column)];
            pen = font.draw(unicode::firstScalar(ch), result, pen, line * h, 1, 0);
        }
    }
    return result;
}

} // namespace quillop

std::size_t std::hash<quillop::AsciiArt>::operator()(const quillop::AsciiArt& art) const noexcept {
    std::size_t h = std::hash<int>()(int(art.style));
    // Shifting the running hash into each step makes the order of the fields count. The fields
    // mixed in are the ones operator== compares, so equal options hash alike; a new field that
    // affects equality can be added here as well.
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(art.characters ? std::hash<std::string>()(*art.characters) : 0x51ed27u);
    mix(std::hash<bool>()(bool(art.characters)));
    mix(std::hash<int>()(art.columns));
    mix(std::hash<bool>()(art.edges));
    return h;
}
