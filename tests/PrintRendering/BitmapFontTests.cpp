#include "PrintRendering/BitmapFont.h"
#include "PrintRendering/Terminus.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillop;

namespace {

// A tiny font: ascent 3, descent 1; "A" is a 3 × 2 box, "?" a 1 × 1 dot; U+FFFD is the default character.
const char* const tinyBDF = "STARTFONT 2.1\n"
                            "FONT_ASCENT 3\n"
                            "FONT_DESCENT 1\n"
                            "DEFAULT_CHAR 65533\n"
                            "STARTCHAR A\nENCODING 65\nDWIDTH 4 0\nBBX 3 2 0 0\nBITMAP\nE0\nA0\nENDCHAR\n"
                            "STARTCHAR question\nENCODING 63\nDWIDTH 2 0\nBBX 1 1 0 2\nBITMAP\n80\nENDCHAR\n"
                            "STARTCHAR replacement\nENCODING 65533\nDWIDTH 5 0\nBBX 2 2 1 -1\nBITMAP\nC0\nC0\nENDCHAR\n"
                            "ENDFONT\n";

BitmapFont tiny(std::string bdf = tinyBDF) {
    auto font = BitmapFont::fromBDF(bdf);
    EXPECT_TRUE(font.has_value());
    return font ? *font : *BitmapFont::fromBDF(tinyBDF);
}

std::string picture(const Raster& r) {
    std::string out;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) out += r.pixel(x, y) == 255 ? '.' : r.pixel(x, y) == 0 ? '#' : '?';
        out += '\n';
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BitmapFont, ReadsMetricsGlyphsAndFallback) {
    BitmapFont font = tiny();
    EXPECT_EQ(font.ascent(), 3);
    EXPECT_EQ(font.descent(), 1);
    EXPECT_EQ(font.lineHeight(), 4);
    ASSERT_EQ(font.glyphs().size(), 3u);
    const BitmapFont::Glyph& a = font.glyphs().at(U'A');
    EXPECT_EQ(a, (BitmapFont::Glyph{3, 2, 0, 0, 4, {0xE0, 0xA0}, 8}));
    ASSERT_TRUE(font.fallback());
    EXPECT_EQ(font.fallback()->advance, 5);
}

TEST(BitmapFont, FallbackCoversMissingCharactersButIsNotAGlyph) {
    BitmapFont font = tiny();
    EXPECT_TRUE(font.hasGlyph("A"));
    EXPECT_FALSE(font.hasGlyph("B"));
    EXPECT_EQ(font.advance("B"), 5);
    EXPECT_EQ(font.width("AB?"), 4 + 5 + 2);
    // A character of several scalars takes the glyph of its first: "A" with a combining ring.
    EXPECT_EQ(font.width("A\u030A"), 4);
    EXPECT_TRUE(font.hasGlyph("A\u030A"));
}

TEST(BitmapFont, FallbackChoice) {
    struct Case {
        const char* name;
        std::string from, to;
        int fallbackAdvance; // 0: no fallback
    };
    const Case cases[] = {
        {"default character missing: question mark", "DEFAULT_CHAR 65533", "DEFAULT_CHAR 66", 2},
        {"default line without a number: question mark", "DEFAULT_CHAR 65533", "DEFAULT_CHAR x", 2},
        {"default character not a scalar: question mark", "DEFAULT_CHAR 65533", "DEFAULT_CHAR 55296", 2},
        {"no default, no question mark", "ENCODING 63", "ENCODING 64", 0},
    };
    for (const auto& c : cases) {
        std::string bdf = replaced(tinyBDF, c.from, c.to);
        if (c.fallbackAdvance == 0) bdf = replaced(bdf, "DEFAULT_CHAR 65533", "");
        BitmapFont font = tiny(bdf);
        EXPECT_EQ(font.fallback() ? font.fallback()->advance : 0, c.fallbackAdvance) << c.name;
    }
}

TEST(BitmapFont, NoFontWithoutAscentDescentOrGlyphs) {
    const std::pair<std::string, std::string> cases[] = {
        {"FONT_ASCENT 3\n", ""},
        {"FONT_DESCENT 1\n", ""},
        {"FONT_ASCENT 3\n", "FONT_ASCENT\n"}, // a line without a number unsets it
        {"ENCODING 65\n", "ENCODING -1\n"},   // still two glyphs…
    };
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(BitmapFont::fromBDF(replaced(tinyBDF, cases[i].first, cases[i].second))) << i;
    EXPECT_FALSE(BitmapFont::fromBDF("FONT_ASCENT 3\nFONT_DESCENT 1\n"));
    EXPECT_FALSE(BitmapFont::fromBDF(""));
}

TEST(BitmapFont, GlyphEncodingRules) {
    // −1 or no number drops the glyph; a repeated encoding replaces the earlier glyph.
    EXPECT_EQ(tiny(replaced(tinyBDF, "ENCODING 65\n", "ENCODING -1\n")).glyphs().count(U'A'), 0u);
    EXPECT_EQ(tiny(replaced(tinyBDF, "ENCODING 65\n", "ENCODING\n")).glyphs().size(), 2u);
    EXPECT_EQ(tiny(replaced(tinyBDF, "ENCODING 65\n", "ENCODING 1114112\n")).glyphs().size(), 2u);
    BitmapFont twice = tiny(replaced(tinyBDF, "ENCODING 63\n", "ENCODING 65\n"));
    EXPECT_EQ(twice.glyphs().at(U'A').advance, 2);
}

TEST(BitmapFont, MissingFieldsCarryOverFromTheGlyphBefore) {
    // The second glyph has no DWIDTH and no BBX: it keeps the first glyph's.
    BitmapFont font =
        tiny(replaced(replaced(tinyBDF, "DWIDTH 2 0\nBBX 1 1 0 2\n", ""), "BBX 3 2 0 0\n", "BBX 3 2 0 0 9\n"));
    // A BBX line without exactly four numbers is ignored: the first glyph keeps 0, 0, 0, 0.
    EXPECT_EQ(font.glyphs().at(U'A').width, 0);
    EXPECT_EQ(font.glyphs().at(U'?').advance, 4);
    EXPECT_EQ(font.glyphs().at(U'?').width, 0);
}

TEST(BitmapFont, BitmapLinesReadMostSignificantBitFirst) {
    BitmapFont font = tiny(replaced(tinyBDF, "E0\nA0\n", "C0\nnot-hex\n0123456789ABCDEF0\n20\n"));
    const auto& a = font.glyphs().at(U'A');
    // "C0" on a glyph of width 3: columns 0 and 1; unreadable lines are skipped and the section goes on.
    EXPECT_EQ(a.rows, (std::vector<std::uint64_t>{0xC0, 0x20}));
    EXPECT_TRUE(a.inked(0, 0));
    EXPECT_TRUE(a.inked(0, 1));
    EXPECT_FALSE(a.inked(0, 2));
    EXPECT_TRUE(a.inked(1, 2));
}

TEST(BitmapFont, LineBreaksSpacesAndCaseOfKeywords) {
    // Every newline character splits lines; runs of spaces give no empty fields; lower-case keywords and
    // lines of spaces change nothing.
    std::string bdf = tinyBDF;
    bdf = replaced(bdf, "FONT_ASCENT 3\n", "FONT_ASCENT   3\r\n   \nfont_ascent 9\u2028");
    bdf = replaced(bdf, "FONT_DESCENT 1\n", "FONT_DESCENT +1\u0085");
    bdf = replaced(bdf, "DWIDTH 4 0\n", "DWIDTH x 4\r");
    BitmapFont font = tiny(bdf);
    EXPECT_EQ(font.ascent(), 3);
    EXPECT_EQ(font.descent(), 1);
    EXPECT_EQ(font.glyphs().at(U'A').advance, 4);
}

TEST(BitmapFont, DrawsGlyphsAtTheBaseline) {
    BitmapFont font = tiny();
    Raster r(10, 5);
    // "A": box bottom on the baseline (3 rows down), so its two rows are 1 and 2. The missing "B" is drawn
    // with the fallback, whose box starts one column right of the pen and reaches one row below the baseline.
    EXPECT_EQ(font.draw("AB", r, 0, 0, 1, 0), 9);
    EXPECT_EQ(picture(r), ".........."
                          "\n###......."
                          "\n#.#..##..."
                          "\n.....##..."
                          "\n..........\n");
}

TEST(BitmapFont, DrawsScaledAndClipped) {
    BitmapFont font = tiny();
    Raster r(4, 6);
    // Pen at −3 with scale 2: the first column of "A" falls outside, the second shows one pixel at x = 0, the
    // third covers x = 1 and 2; the pen still moves by the full advance.
    EXPECT_EQ(font.draw("A", r, -3, -1, 2, 0), 5);
    EXPECT_EQ(picture(r), "...."
                          "\n###."
                          "\n###."
                          "\n.##."
                          "\n.##."
                          "\n....\n");
}

TEST(BitmapFont, CharacterWithoutAnyGlyphIsSkipped) {
    BitmapFont font = tiny(replaced(replaced(tinyBDF, "DEFAULT_CHAR 65533\n", ""), "ENCODING 63\n", "ENCODING 64\n"));
    Raster r(10, 4);
    EXPECT_EQ(font.draw("ZA", r, 2, 0, 1, 0), 6);
    EXPECT_EQ(font.advance("Z"), 0);
    EXPECT_EQ(r.pixel(2, 1), 0); // "A" starts at the unmoved pen
}

TEST(Terminus, SixFacesWithTheirMetrics) {
    const int spaceAdvance[] = {6, 8, 8, 10, 12, 16};
    for (std::size_t i = 0; i < Terminus::sizes.size(); ++i) {
        const int size = Terminus::sizes[i];
        const BitmapFont& face = Terminus::font(size);
        EXPECT_EQ(face.lineHeight(), size) << size;
        EXPECT_EQ(face.advance(" "), spaceAdvance[i]) << size;
        ASSERT_TRUE(face.fallback()) << size;
        EXPECT_EQ(*face.fallback(), face.glyphs().at(0xFFFD)) << size;
        EXPECT_TRUE(face.hasGlyph("\u2022")) << size;
        EXPECT_TRUE(face.hasGlyph("\u28FF")) << size;
    }
}

TEST(Terminus, FacesAreReadOnceAcrossThreads) {
    std::vector<const BitmapFont*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Terminus::font(20); });
    for (auto& t : threads) t.join();
    for (auto* f : seen) EXPECT_EQ(f, seen[0]);
}

TEST(TerminusDeathTest, OtherSizesBreakTheContract) {
    EXPECT_DEATH(Terminus::font(13), "Terminus faces");
}

TEST(BitmapFont, LoadAnswersNoneForAMissingFile) {
    EXPECT_FALSE(BitmapFont::load("ter-u99b"));
    EXPECT_TRUE(BitmapFont::load("ter-u12b"));
}

} // namespace
