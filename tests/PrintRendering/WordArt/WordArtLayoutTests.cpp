/*
 * Checks how word art text becomes a bent bitmap, from its sizing rules up to the finished layout.
 * The early tests pin the numbers that the later ones build on: letter height from paper width,
 * laid-out height and side margins per effect, and the top and bottom envelope of a shape. The
 * middle ones cover trimming, cutting and warping on small inputs, and the last ones run layOut on
 * real fonts and compare its bitmap with those same numbers. Tests that draw text call
 * useBundledFonts first, because the strikes have to be registered before strikeText or layOut can
 * use them.
 */
#include "PrintRendering/WordArt/WordArtGeometry.h"
#include "PrintRendering/WordArt/WordArtLayout.h"
#include "PrintRendering/WordArt/WordArtText.h"
#include "PrintRendering/WordArt/WordArtWarp.h"
#include "WordArtTesting.h"

#include "Paint/RoundHalfUp.h"
#include "PrintRendering/Unicode.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::WordArt;

namespace {

// The expected heights fit a twelfth, an eighth and a fifth of the width for small, medium and
// large, rounded half up and never below 8. So 102 / 12 = 8.5 gives 9, while 101 / 12 = 8.42 gives
// 8, and a width of 1 is lifted to 8.
TEST(WordArtLayout, LetterHeights) {
    struct Case {
        WordArtSize size;
        std::int64_t width;
        std::int64_t f;
    };
    for (const Case& c : std::initializer_list<Case>{{WordArtSize::small, 384, 32},
                                                     {WordArtSize::medium, 384, 48},
                                                     {WordArtSize::large, 384, 77},
                                                     {WordArtSize::small, 101, 8},
                                                     {WordArtSize::small, 1, 8},
                                                     {WordArtSize::small, 102, 9},
                                                     {WordArtSize::medium, 100, 13}})
        EXPECT_EQ(letterHeight(c.size, c.width), c.f) << rawValue(c.size) << " " << c.width;
}

// A shape that moves or stretches the letters needs more rows than the letters themselves: 48 ×
// 1.6 = 76.8 rounds to 77, and 48 × 2.2 = 105.6 rounds to 106. The factor 2.2 returns in the
// envelopes and in the warp tests below.
TEST(WordArtLayout, LaidOutHeights) {
    const std::map<WordArtShape, std::int64_t> at48{{WordArtShape::straight, 48}, {WordArtShape::arch, 77},
                                                    {WordArtShape::valley, 77},   {WordArtShape::wave, 77},
                                                    {WordArtShape::bulge, 106},   {WordArtShape::pinch, 106},
                                                    {WordArtShape::grow, 106},    {WordArtShape::rise, 106}};
    for (auto [shape, h] : at48) EXPECT_EQ(laidOutHeight(shape, 48), h) << rawValue(shape);
}

// Each pair holds the dots kept free on the two sides of the letters. A reflection falls below the
// text, so it asks for no more room at the sides than plain letters do.
TEST(WordArtLayout, EffectMarginsAt48) {
    const std::map<WordArtEffect, Margins> at48{{WordArtEffect::none, {1, 1}},    {WordArtEffect::shadow, {1, 5}},
                                                {WordArtEffect::cast, {1, 29}},   {WordArtEffect::threeD, {1, 11}},
                                                {WordArtEffect::outline, {6, 6}}, {WordArtEffect::glow, {12, 12}},
                                                {WordArtEffect::echo, {1, 16}},   {WordArtEffect::reflection, {1, 1}}};
    for (auto [effect, margins] : at48) EXPECT_EQ(effectMargins(effect, 48, 48), margins) << rawValue(effect);
    // The small ends keep their floors.
    EXPECT_EQ(effectMargins(WordArtEffect::shadow, 8, 8), (Margins{1, 2}));
    EXPECT_EQ(effectMargins(WordArtEffect::threeD, 8, 8), (Margins{1, 4}));
    EXPECT_EQ(effectMargins(WordArtEffect::outline, 8, 8), (Margins{3, 3}));
    EXPECT_EQ(effectMargins(WordArtEffect::glow, 8, 8), (Margins{4, 4}));
    EXPECT_EQ(effectMargins(WordArtEffect::echo, 8, 8), (Margins{1, 7}));
    // The letter height stays 48 here and the last argument alone grows, because a cast shadow
    // leans further the taller the bent text is: 0.6 × 48 = 28.8 gives 29, and 0.6 × 106 = 63.6
    // gives 64.
    EXPECT_EQ(effectMargins(WordArtEffect::cast, 48, 106), (Margins{1, 64}));
}

// Envelopes are in letter heights, counted downward from the top of the picture, over a position
// that runs from 0 at the left to 1 at the right. Rise keeps its letters one height tall and
// slides them from 1.2 up to 0, whereas grow stretches the span itself from 1 to 2.2.
TEST(WordArtLayout, EnvelopesAtTheirEndsAndMiddle) {
    EXPECT_DOUBLE_EQ(envelope(WordArtShape::rise, 0).top, 1.2);
    EXPECT_DOUBLE_EQ(envelope(WordArtShape::rise, 1).top, 0);
    EXPECT_DOUBLE_EQ(envelope(WordArtShape::grow, 0).bottom - envelope(WordArtShape::grow, 0).top, 1);
    EXPECT_NEAR(envelope(WordArtShape::grow, 1).bottom - envelope(WordArtShape::grow, 1).top, 2.2, 1e-12);
    EXPECT_NEAR(envelope(WordArtShape::bulge, 0.5).bottom - envelope(WordArtShape::bulge, 0.5).top, 2.2, 1e-12);
    EXPECT_NEAR(envelope(WordArtShape::pinch, 0.5).bottom - envelope(WordArtShape::pinch, 0.5).top, 1, 1e-12);
    EXPECT_NEAR(envelope(WordArtShape::arch, 0.5).top, 0, 1e-12);
    EXPECT_NEAR(envelope(WordArtShape::wave, 0.25).top, 0, 1e-12);
}

TEST(WordArtLayout, TrimmingTakesTheListedBlanksOnly) {
    EXPECT_EQ(trimmedText("\t\n \u00a0\u2003\u3000\ufeffHi there\u2028\u202f "), "Hi there");
    // U+0085 and the zero-width space of the next line are not on the list of blanks, so a text
    // made of them counts as text.
    EXPECT_EQ(trimmedText("\u0085x\u0085"), "\u0085x\u0085");
    EXPECT_EQ(trimmedText(" \u200b "), "\u200b");
    EXPECT_EQ(trimmedText("\r\n\u2029"), "");
}

TEST(WordArtLayout, BlankTextsDrawNothing) {
    test::useBundledFonts();
    for (FontName font : {FontName::chicago, FontName::geneva}) {
        EXPECT_FALSE(strikeText(" \t\u3000", font));
        EXPECT_TRUE(strikeText("Hi", font));
    }
    // The blank text has to stop layOut too, so that no caller receives a layout with an empty
    // bitmap.
    const WordArtStyle blank = test::style(" \n ", FontName::chicago);
    EXPECT_FALSE(layOut(blank, 384, test::displayFonts()));
}

// Long texts are cut after 256 scalars before they are drawn: the line is the same as the first 256.
TEST(WordArtLayout, TextIsCutAfter256Scalars) {
    std::string first;
    // Alternating a two-byte and a one-byte character makes 256 scalars take 384 bytes, so a cut
    // that counted bytes would end too early and fail.
    for (int i = 0; i < 256; ++i) unicode::appendScalar(first, char32_t(i % 2 ? U'\u00e9' : U'W'));
    // The blanks go before the cut. Were the two leading spaces counted, just 254 scalars of the
    // expected text would be left.
    EXPECT_EQ(drawnText("  " + first + "xyz  "), first);
    EXPECT_EQ(drawnText(first), first);
    test::useBundledFonts();
    EXPECT_EQ(strikeText(first + std::string(5000, 'M'), FontName::chicago), strikeText(first, FontName::chicago));
}

TEST(WordArtLayout, StraightWarpStretchesEachStrikeDotToABlock) {
    // Two dots side by side, one above: a 2 × 2 source enlarged into 8 × 8 dots.
    const Bitmap source(2, 2, {1, 0, 1, 1});
    // Each source dot covers a 4 × 4 block of the result. The one empty source dot is (1, 0), so
    // the empty block is x 4 to 7 and y 0 to 3.
    const Bitmap bent = warped(source, WordArtShape::straight, 8, 8);
    ASSERT_EQ(bent.width(), 8);
    ASSERT_EQ(bent.height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(bent.dot(x, y), (x < 4 || y >= 4) ? 1 : 0) << x << "," << y;
    // A width of zero gives an empty bitmap instead of failing.
    EXPECT_EQ(warped(source, WordArtShape::straight, 0, 8), Bitmap(0, 0));
}

TEST(WordArtLayout, RiseAndGrowFollowTheirEnvelopes) {
    const Bitmap block(4, 4, std::vector<std::uint8_t>(16, 1));
    const Bitmap rise = warped(block, WordArtShape::rise, 100, 48);
    EXPECT_LE(rise.height(), 106);
    // The leftmost column starts about 1.2 letter heights down, the rightmost at the top.
    EXPECT_EQ(rise.dot(0, 56), 0);
    // At the left edge the letters start 1.2 × 48 = 57.6 rows down, which makes row 57 the first
    // with ink.
    EXPECT_EQ(rise.dot(0, 57), 1);
    EXPECT_EQ(rise.dot(99, 0), 1);
    const Bitmap grow = warped(block, WordArtShape::grow, 100, 48);
    auto columnHeight = [&](std::int64_t x) {
        std::int64_t n = 0;
        for (std::int64_t y = 0; y < grow.height(); ++y) n += grow.dot(x, y);
        return n;
    };
    // Columns are whole dots tall, so the ratio can only come near 2.2 and needs the tolerance.
    EXPECT_NEAR(double(columnHeight(99)) / double(columnHeight(0)), 2.2, 0.1);
}

TEST(WordArtLayout, StraightChicagoIsOneLetterHighAndNarrowTextsKeepProportions) {
    test::useBundledFonts();
    const auto layout = layOut(test::style("Hi", FontName::chicago), 384, test::displayFonts());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->f, 48);
    EXPECT_EQ(layout->bent.height(), 48);
    const Bitmap strike = *strikeText("Hi", FontName::chicago);
    // The strike is scaled by the same factor both ways, 48 over its own height, as long as the
    // result fits the paper.
    EXPECT_EQ(layout->bent.width(), roundHalfUp(double(strike.width()) * 48 / double(strike.height())));
}

TEST(WordArtLayout, WideTextIsSqueezedToTheRoomLeft) {
    test::useBundledFonts();
    WordArtStyle style = test::style("A rather long line of word art", FontName::chicago);
    style.effect = WordArtEffect::glow;
    const auto layout = layOut(style, 384, test::displayFonts());
    ASSERT_TRUE(layout);
    // At a letter height of 48 the glow takes 12 dots on each side, and the text is squeezed to
    // exactly what remains.
    EXPECT_EQ(layout->bent.width(), 384 - 24);
    // Margins wider than the paper still leave the letters 8 dots.
    style.size = WordArtSize::large;
    // The glow keeps at least 4 dots on each side, so at most 2 of the 10 are left and the minimum
    // of 8 decides the width.
    const auto narrow = layOut(style, 10, test::displayFonts());
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->bent.width(), 8);
}

TEST(WordArtLayout, DisplayFacesAreFittedToTheLetterHeight) {
    if (!test::useBundledFonts()) GTEST_SKIP() << "display faces not installed";
    const DisplayFonts fonts = test::displayFonts();
    const auto name = fonts.installedName(FontName::anton);
    ASSERT_TRUE(name);
    // With 1000 dots of room the height decides the size; the 60 dots below force a squeeze, which
    // may change the width but not the height. Outlines do not land exactly on whole dots, hence
    // the tolerances.
    const auto fitted = fittedFontText("Quillop", *name, 48, 1000);
    ASSERT_TRUE(fitted);
    EXPECT_NEAR(double(fitted->height()), 48, 2);
    const auto squeezed = fittedFontText("Quillop", *name, 48, 60);
    ASSERT_TRUE(squeezed);
    EXPECT_NEAR(double(squeezed->width()), 60, 1);
    EXPECT_EQ(squeezed->height(), fitted->height());
    // A line feed is drawn as a space.
    EXPECT_EQ(fontText("a\nb", *name, 40, 1), fontText("a b", *name, 40, 1));
    EXPECT_FALSE(fittedFontText(" \t ", *name, 48, 100));
    // A display face with no installed font draws nothing.
    DisplayFonts none;
    EXPECT_FALSE(layOut(test::style("Hi", FontName::anton), 384, none));
}

} // namespace
