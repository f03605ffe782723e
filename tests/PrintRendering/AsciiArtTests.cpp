#include "PrintRendering/AsciiArt.h"
#include "PrintRendering/Terminus.h"
#include "PrintRendering/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace quillop;

namespace {

Raster uniform(int width, int height, std::uint8_t grey) {
    return Raster(width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height), grey));
}

// The distinct characters of some lines.
std::set<std::string> distinct(const std::vector<std::string>& lines) {
    std::set<std::string> out;
    for (const auto& line : lines)
        for (auto& c : unicode::characters(line)) out.insert(c);
    return out;
}

AsciiArt options(AsciiStyle style, std::optional<std::string> characters = std::nullopt, bool edges = true) {
    return AsciiArt{style, std::move(characters), 48, edges};
}

TEST(AsciiStyle, RawValuesTitlesAndRamps) {
    const char* raws[] = {"classic", "detailed", "blocks", "braille"};
    const char* titles[] = {"Classic", "Detailed", "Blocks", "Braille"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rawValue(allAsciiStyles[i]), raws[i]);
        EXPECT_EQ(title(allAsciiStyles[i]), titles[i]);
        EXPECT_EQ(asciiStyleFromRaw(raws[i]), allAsciiStyles[i]);
    }
    EXPECT_FALSE(asciiStyleFromRaw("Classic"));
    EXPECT_EQ(ramp(AsciiStyle::classic), " .:-=+*#%@");
    EXPECT_EQ(ramp(AsciiStyle::detailed)->size(), 95u);
    EXPECT_EQ(ramp(AsciiStyle::detailed)->front(), ' ');
    EXPECT_EQ(ramp(AsciiStyle::detailed)->back(), '~');
    EXPECT_EQ(ramp(AsciiStyle::blocks), " \u2591\u2592\u2593\u2588");
    EXPECT_FALSE(ramp(AsciiStyle::braille));
    EXPECT_EQ(AsciiArt::columnChoices, (std::array<int, 4>{64, 48, 32, 24}));
}

TEST(AsciiArt, FaceFollowsColumns) {
    const std::pair<int, int> cases[] = {{24, 32}, {32, 24}, {64, 12}, {48, 16}, {40, 16}, {0, 16}};
    for (auto [columns, size] : cases) {
        AsciiArt art;
        art.columns = columns;
        EXPECT_EQ(&art.face(), &Terminus::font(size)) << columns;
    }
    // Columns across 384 dots with each face.
    for (int columns : AsciiArt::columnChoices) {
        AsciiArt art;
        art.columns = columns;
        const auto lines = art.lines(uniform(384, 1, 255));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(unicode::characters(lines[0]).size(), std::size_t(columns));
    }
}

TEST(AsciiArt, SizesOfTheText) {
    const AsciiArt art;
    // Narrower than a cell, or no rows: no lines and an empty raster.
    EXPECT_TRUE(art.lines(uniform(7, 40, 0)).empty());
    EXPECT_EQ(art.render(uniform(7, 40, 0)), Raster(7, 0));
    EXPECT_TRUE(art.lines(Raster(384, 0)).empty());
    // 20 rows of a 16-pixel face: a second, partly white line; the text is taller than the picture.
    EXPECT_EQ(art.lines(uniform(100, 20, 0)).size(), 2u);
    const Raster text = art.render(uniform(100, 20, 0));
    EXPECT_EQ(text.width(), 100);
    EXPECT_EQ(text.height(), 32);
}

TEST(AsciiArt, WhiteAndBlackPictures) {
    struct Case {
        AsciiStyle style;
        std::optional<std::string> characters;
        std::string light, dark;
    };
    const Case cases[] = {
        {AsciiStyle::classic, std::nullopt, " ", "@"},
        {AsciiStyle::blocks, std::nullopt, " ", "\u2588"},
        {AsciiStyle::braille, std::nullopt, "\u2800", "\u28FF"},
        // Custom characters replace the braille drawing too.
        {AsciiStyle::braille, "@.", ".", "@"},
        // Two at signs, a space and another at sign: a ramp of two; a tab, a newline and a character without
        // a glyph are left out.
        {AsciiStyle::classic, "@@\t \n\U0001F600@", " ", "@"},
        // No characters at all: spaces everywhere.
        {AsciiStyle::classic, "", " ", " "},
    };
    for (const auto& c : cases) {
        const AsciiArt art = options(c.style, c.characters);
        EXPECT_EQ(distinct(art.lines(uniform(384, 32, 255))), std::set<std::string>{c.light}) << rawValue(c.style);
        EXPECT_EQ(distinct(art.lines(uniform(384, 32, 0))), std::set<std::string>{c.dark}) << rawValue(c.style);
    }
}

TEST(AsciiArt, InkTableKeepsRampsByTheirInk) {
    const BitmapFont& face = Terminus::font(16);
    // The ramp's order does not matter: black aims at the darkest character.
    const auto reversed = AsciiArt::inkTable("@%#*+=-:. ", face, 8);
    EXPECT_EQ(reversed[0], "@");
    EXPECT_EQ(reversed[255], " ");
    // "b" and "d" carry the same ink: the one first in the ramp always wins.
    for (const char* ramp : {"bd", "db"}) {
        const auto table = AsciiArt::inkTable(ramp, face, 8);
        for (const auto& entry : table) ASSERT_EQ(entry, std::string(1, ramp[0]));
    }
    // Canonically equivalent spellings are one character.
    const auto accents = AsciiArt::inkTable("\u00E9e\u0301 ", face, 8);
    EXPECT_EQ(accents[0], "\u00E9");
    EXPECT_EQ(accents[255], " ");
    const auto none = AsciiArt::inkTable("\t\n", face, 8);
    for (const auto& entry : none) ASSERT_EQ(entry, " ");
}

TEST(AsciiArt, VerticalEdgeGetsBars) {
    // Black for x < 100, white from 100: the cells of column 12 (pixels 96 to 103) get "|" in both lines.
    std::vector<std::uint8_t> pixels(384 * 32, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 100; ++x) pixels[std::size_t(y * 384 + x)] = 0;
    const Raster picture(384, 32, pixels);
    for (const auto& characters : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        const auto lines = options(AsciiStyle::classic, characters).lines(picture);
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& line : lines) {
            ASSERT_EQ(line.size(), 48u);
            for (int column = 0; column < 48; ++column) {
                const char c = line[std::size_t(column)];
                if (column == 12)
                    EXPECT_EQ(c, '|');
                else
                    EXPECT_NE(c, '|') << column;
                EXPECT_TRUE(c != '-' && c != '/' && c != '\\') << column;
            }
        }
    }
    // Without edges the cell is just a grey.
    EXPECT_EQ(options(AsciiStyle::classic, std::nullopt, false).lines(picture)[0].find('|'), std::string::npos);
}

TEST(AsciiArt, EdgeOrientations) {
    // A horizontal edge gives "-", a diagonal one "\" or "/".
    const auto markSet = [](auto black) {
        std::vector<std::uint8_t> pixels(128 * 64, 255);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                if (black(x, y)) pixels[std::size_t(y * 128 + x)] = 0;
        std::set<char> out;
        for (auto m : AsciiArt::edgeMarks(8, 16, 16, 4, Raster(128, 64, pixels)))
            if (m) out.insert(*m);
        return out;
    };
    EXPECT_EQ(markSet([](int, int y) { return y < 24; }), std::set<char>{'-'});
    EXPECT_EQ(markSet([](int x, int y) { return x < y; }), std::set<char>{'\\'});
    EXPECT_EQ(markSet([](int x, int y) { return x + y < 64; }), std::set<char>{'/'});
    EXPECT_TRUE(markSet([](int, int) { return false; }).empty());
    EXPECT_TRUE(markSet([](int, int) { return true; }).empty());
}

TEST(AsciiArt, BrailleDotsFollowTheUnicodeNumbering) {
    // Dots darker on the left half of every cell: dots 1, 2, 3 and 7 (masks 1, 2, 4, 64) set.
    std::vector<std::uint8_t> pixels(16 * 16, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x % 8 < 4) pixels[std::size_t(y * 16 + x)] = 0;
    const auto lines = AsciiArt::brailleLines(8, 16, 2, 1, Raster(16, 16, pixels));
    EXPECT_EQ(lines, std::vector<std::string>{"\u2847\u2847"});
}

TEST(AsciiArt, CellMeansAndBoxBlur) {
    // Cells past the raster count as white; sums truncate.
    const Raster r(3, 1, {0, 100, 201});
    EXPECT_EQ(cellMeans(2, 1, 2, 1, r), (std::vector<int>{50, 228}));
    EXPECT_EQ(cellMeans(2, 2, 1, 1, r), (std::vector<int>{152}));
    // Radius 1: positions clamp at the ends; each pass truncates.
    EXPECT_EQ(boxBlur(1, r), (std::vector<int>{33, 100, 167}));
}

TEST(AsciiArt, BoxBlurMatchesWindowByWindowSums) {
    // The blur keeps running sums; every value must equal the window added up afresh, edges clamped.
    std::vector<std::uint8_t> pixels(37 * 23);
    std::uint32_t seed = 12345;
    for (auto& p : pixels) p = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    const Raster r(37, 23, pixels);
    for (int radius : {0, 1, 2, 4, 30}) {
        const int k = 2 * radius + 1;
        const auto clampTo = [](int i, int n) { return std::clamp(i, 0, n - 1); };
        std::vector<int> across(pixels.size()), expected(pixels.size());
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                int sum = 0;
                for (int i = x - radius; i <= x + radius; ++i) sum += r.pixel(clampTo(i, 37), y);
                across[std::size_t(y * 37 + x)] = sum / k;
            }
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                int sum = 0;
                for (int i = y - radius; i <= y + radius; ++i) sum += across[std::size_t(clampTo(i, 23) * 37 + x)];
                expected[std::size_t(y * 37 + x)] = sum / k;
            }
        EXPECT_EQ(boxBlur(radius, r), expected) << radius;
    }
    EXPECT_TRUE(boxBlur(2, Raster(5, 0)).empty());
}

TEST(AsciiArt, RenderDrawsTheLinesInBlack) {
    const AsciiArt art;
    const Raster text = art.render(uniform(384, 16, 0));
    // Every cell holds "@": the text raster equals "@" drawn 48 times.
    Raster expected(384, 16);
    Terminus::font(16).draw(std::string(48, '@'), expected, 0, 0, 1, 0);
    EXPECT_EQ(text, expected);
}

TEST(AsciiArt, EqualityAndHash) {
    AsciiArt a;
    AsciiArt b;
    b.characters = "";
    EXPECT_NE(a, b);
    b.characters.reset();
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<AsciiArt>()(a), std::hash<AsciiArt>()(b));
}

} // namespace
