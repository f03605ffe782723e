#include "BoothTesting.h"
#include "PrintRendering/Photobooth/Backdrop.h"
#include "PrintRendering/Photobooth/BlockLetters.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

std::string letterRows(const BlockLetters::Text& text) {
    std::string out;
    for (int r = 0; r < BlockLetters::height; ++r) {
        for (int c = 0; c < text.width; ++c) out += text.ink(r, c) ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(BlockLetters, GlyphTable) {
    int count = 0;
    for (char32_t c = 0; c < 0x30000; ++c) count += BlockLetters::glyph(c) != nullptr;
    EXPECT_EQ(count, 56);
    for (char32_t c = U'a'; c <= U'z'; ++c) EXPECT_EQ(BlockLetters::glyph(c), nullptr) << "no small letters";
    const std::pair<char32_t, int> widths[] = {{U'A', 3}, {U'M', 5}, {U'N', 4},      {U'W', 5},      {U'0', 3},
                                               {U'!', 1}, {U',', 2}, {U'@', 4},      {U' ', 2},      {U'(', 2},
                                               {U'_', 3}, {U'#', 3}, {U'\u2665', 5}, {U'\u25C6', 3}, {U'\'', 1}};
    for (auto [c, w] : widths) {
        ASSERT_NE(BlockLetters::glyph(c), nullptr) << std::uint32_t(c);
        EXPECT_EQ(BlockLetters::glyph(c)->width, w) << std::uint32_t(c);
    }
    EXPECT_EQ(letterRows(BlockLetters::bitmap("M")), "#...#.\n##.##.\n#.#.#.\n#...#.\n#...#.\n");
    EXPECT_EQ(letterRows(BlockLetters::bitmap("\u2665")), ".#.#..\n#####.\n#####.\n.###..\n..#...\n");
    EXPECT_EQ(letterRows(BlockLetters::bitmap("@")), ".##..\n#..#.\n#.##.\n#....\n.###.\n");
}

TEST(BlockLetters, Normalization) {
    const std::pair<const char*, const char*> cases[] = {
        {"Caf\u00E9", "CAFE"},                           // precomposed accent
        {"Cafe\u0301", "CAFE"},                          // decomposed accent
        {"Cr\u00E8me br\u00FBl\u00E9e", "CREME BRULEE"}, // several
        {"a\u20ACb", "A B"},                             // no glyph: a space
        {"stra\u00DFe", "STRASSE"},                      // upper-casing lengthens
        {"\u00C5ngstr\u00F6m", "ANGSTROM"},              // ring and umlaut
        {"x-mas 2026!", "X-MAS 2026!"},                  // punctuation kept
        {"\U0001F389\U0001F389", "  "},                  // one space per emoji
        {"\U0001F44D\U0001F3FD", " "},                   // an emoji with its skin tone is one character
        {"\u2665\u25C6", "\u2665\u25C6"},                // heart and diamond have glyphs
        {"\u2665\uFE0F", " "},                           // the emoji heart is another character
        {"tab\there", "TAB HERE"},                       // a tab has no glyph
        {"", ""},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(BlockLetters::normalized(text), expected) << text;
}

TEST(BlockLetters, StripWidths) {
    EXPECT_EQ(BlockLetters::bitmap("HI").width, 8);
    EXPECT_EQ(BlockLetters::bitmap("  \u25C6  ").width, 16);
    EXPECT_EQ(BlockLetters::bitmap("HI  \u25C6  ").width, 24);
    EXPECT_EQ(BlockLetters::bitmap("\u25C6  ").width, 10);
    EXPECT_EQ(BlockLetters::bitmap("").width, 0);
    EXPECT_EQ(letterRows(BlockLetters::bitmap("HI")), "#.#.###.\n#.#..#..\n###..#..\n#.#..#..\n#.#.###.\n");
}

Raster words(int variant, const std::vector<std::string>& list, int width = 384, int height = 288) {
    return Backdrop::render(width, height, variant, list, Backdrop::words);
}

// Pixel (x, y) of `a` equals pixel (x + dx, y + dy) of `b` wherever both lie in the picture.
bool shiftedEqual(const Raster& a, const Raster& b, int dx, int dy) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int bx = x + dx, by = y + dy;
            if (bx < 0 || by < 0 || bx >= b.width() || by >= b.height()) continue;
            if (a.pixel(x, y) != b.pixel(bx, by)) return false;
        }
    return true;
}

TEST(WordsBackdrop, BlankWordsGiveDiamonds) {
    const Raster none = words(0, {});
    EXPECT_EQ(none, words(0, {"", "  ", "\t \u3000"}));
    EXPECT_NE(none, words(0, {"\n"})) << "a line break is not trimmed";
    // The strip "◆  " is 10 columns: along a line the picture repeats every 10 lattice columns.
    EXPECT_TRUE(shiftedEqual(none, none, 10, -10));
    EXPECT_FALSE(shiftedEqual(none, none, 8, -8));
    EXPECT_EQ(words(0, {"  HI\t"}), words(0, {"HI"}));
}

TEST(WordsBackdrop, LatticeDirectionsAndShifts) {
    const Raster v0 = words(0, {"HI"});
    const Raster v1 = words(1, {"HI"});
    const Raster v2 = words(2, {"HI"});
    for (const Raster* r : {&v0, &v1, &v2})
        for (int y = 0; y < 288; ++y)
            for (int x = 1 - y % 2; x < 384; x += 2) ASSERT_EQ(r->pixel(x, y), 255) << "x + y odd: " << x << "," << y;
    // HI makes a 24-column strip, repeating up to the right for even variants, down to the right for odd ones.
    EXPECT_TRUE(shiftedEqual(v0, v0, 24, -24));
    EXPECT_FALSE(shiftedEqual(v0, v0, 10, -10));
    EXPECT_TRUE(shiftedEqual(v1, v1, 24, 24));
    EXPECT_FALSE(shiftedEqual(v1, v1, 24, -24));
    // Variant 2 is variant 0 moved 14 columns along its lines.
    EXPECT_TRUE(shiftedEqual(v2, v0, 14, -14));
    EXPECT_NE(v2, v0);
    // Crème brûlée prints as CREME BRULEE.
    EXPECT_EQ(words(0, {"Cr\u00E8me br\u00FBl\u00E9e"}), words(0, {"CREME BRULEE"}));
}

TEST(WordsBackdrop, LinesTakeTheWordsInTurn) {
    // Two equal words look like one.
    EXPECT_EQ(words(0, {"HI", "HI"}), words(0, {"HI"}));
    // One line further on (9 lattice rows, 11 columns back) shows the next word: the same picture as the list
    // turned by one, also above the first line for the odd variants (negative line numbers).
    const std::vector<std::string> abc{"A", "BB", "CCC"};
    const std::vector<std::string> bca{"BB", "CCC", "A"};
    EXPECT_TRUE(shiftedEqual(words(0, bca), words(0, abc), -2, 20));
    EXPECT_TRUE(shiftedEqual(words(1, bca), words(1, abc), -20, -2));
    EXPECT_FALSE(shiftedEqual(words(0, abc), words(0, abc), -2, 20));
}

} // namespace
