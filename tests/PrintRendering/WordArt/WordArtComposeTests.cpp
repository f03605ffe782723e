#include "PrintRendering/WordArt/WordArt.h"
#include "PrintRendering/WordArt/WordArtCanvas.h"
#include "PrintRendering/WordArt/WordArtDots.h"
#include "PrintRendering/WordArt/WordArtGeometry.h"
#include "PrintRendering/WordArt/WordArtLayout.h"
#include "WordArtTesting.h"

#include "PrintRendering/Halftone.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::WordArt;

namespace {

Bitmap block(std::int64_t w, std::int64_t h) {
    return Bitmap(w, h, std::vector<std::uint8_t>(std::size_t(w * h), 1));
}

std::int64_t inkIn(const Bitmap& bitmap, std::int64_t y) {
    std::int64_t n = 0;
    for (std::int64_t x = 0; x < bitmap.width(); ++x) n += bitmap.dot(x, y) != 0;
    return n;
}

TEST(WordArtCompose, BlackLettersWithoutEffectComeBackAsTheBentText) {
    Bitmap bent(6, 5);
    bent.setDot(2, 1, 1);
    bent.setDot(4, 3, 1);
    const WordArtPicture picture = composed(bent, WordArtFill::black, WordArtEffect::none, Pattern::black(), 8, {});
    const Bitmap expected = bent.cropped(bent.inkBounds());
    EXPECT_EQ(picture.ink, expected);
    EXPECT_EQ(picture.mask, expected);
    // Nothing at all gives two empty bitmaps, not no picture.
    const WordArtPicture empty =
        composed(Bitmap(5, 5), WordArtFill::black, WordArtEffect::none, Pattern::black(), 8, {});
    EXPECT_EQ(empty.ink, Bitmap(0, 0));
    EXPECT_EQ(empty.mask, Bitmap(0, 0));
}

TEST(WordArtCompose, WhiteLettersAreHollowWithAOneDotOutline) {
    const WordArtPicture picture =
        composed(block(4, 3), WordArtFill::white, WordArtEffect::none, Pattern::black(), 8, {});
    ASSERT_EQ(picture.mask, block(6, 5));
    for (std::int64_t y = 0; y < 5; ++y)
        for (std::int64_t x = 0; x < 6; ++x)
            EXPECT_EQ(picture.ink.dot(x, y), (x == 0 || y == 0 || x == 5 || y == 4) ? 1 : 0) << x << "," << y;
}

TEST(WordArtCompose, ShadowIsOffsetAndPartedByAWhiteRing) {
    // At f = 48 the shadow moves 5 dots; a one-dot letter shows ring, gap and checker.
    const WordArtPicture picture =
        composed(block(1, 1), WordArtFill::black, WordArtEffect::shadow, Pattern::black(), 48, {});
    // Ring 3 × 3 around the letter at (1, 1); the shadow dot at (6, 6).
    ASSERT_EQ(picture.mask.width(), 7);
    ASSERT_EQ(picture.mask.height(), 7);
    EXPECT_EQ(picture.ink.dot(1, 1), 1);
    EXPECT_EQ(picture.ink.dot(0, 0), 0);
    EXPECT_EQ(picture.mask.dot(0, 0), 1);
    EXPECT_EQ(picture.mask.dot(6, 6), 1);
    EXPECT_EQ(picture.mask.dot(5, 5), 0);
}

TEST(WordArtCompose, CastShadowFallsFurtherTheHigherTheRow) {
    // A column 11 dots tall: its foot lands just below, unshifted; its top, 10 rows up, 4 down and 6 right.
    const Bitmap column = block(1, 11);
    const WordArtPicture picture = composed(column, WordArtFill::black, WordArtEffect::cast, Pattern::black(), 8, {});
    const Rect bounds = picture.mask.inkBounds();
    EXPECT_EQ(bounds.left, 0);
    // The ring's top row, the letters, the ring's bottom row on the foot's shadow, then 4 more rows.
    ASSERT_EQ(picture.mask.height(), 1 + 11 + 4 + 1);
    ASSERT_EQ(picture.mask.width(), 1 + 1 + 6);
    EXPECT_EQ(picture.mask.dot(1 + 6, 12 + 4), 1);
}

TEST(WordArtCompose, ReflectionMirrorsTheLowest60PercentAfterAGap) {
    // f = 48 and a text 48 rows tall: 29 rows mirrored after 3 empty ones, 32 extra rows on the canvas.
    const WordArtPicture picture =
        composed(block(64, 48), WordArtFill::black, WordArtEffect::reflection, Pattern::black(), 48, {});
    const std::int64_t base = 1 + 48; // below the ring's top row and the letters
    EXPECT_EQ(inkIn(picture.mask, base), 64 + 2);
    EXPECT_EQ(inkIn(picture.mask, base + 1), 0);
    EXPECT_EQ(inkIn(picture.mask, base + 2), 0);
    EXPECT_EQ(inkIn(picture.mask, base + 3), inkIn(picture.ink, base + 3));
    EXPECT_GE(inkIn(picture.mask, base + 3), 16);
    EXPECT_LE(picture.mask.height(), base + 3 + 29);
}

TEST(WordArtCompose, GlowNeverInksUnderTheLetters) {
    const Bitmap letters = placed(block(20, 10), Point{12, 12}, 44, 34);
    Canvas canvas(44, 34);
    paintGlow(canvas, letters, 48);
    for (std::int64_t y = 12; y < 22; ++y)
        for (std::int64_t x = 12; x < 32; ++x) ASSERT_EQ(canvas.mask.dot(x, y), 0) << x << "," << y;
    EXPECT_GT(inkIn(canvas.ink, 11), 0);
    EXPECT_EQ(canvas.ink, canvas.mask);
}

TEST(WordArtCompose, GrownAndPlaced) {
    Bitmap dot(7, 7);
    dot.setDot(3, 3, 1);
    EXPECT_EQ(grown(dot, 2).inkBounds(), (Rect{1, 1, 6, 6}));
    EXPECT_EQ(grown(dot, 2).bits().size(), 49u);
    EXPECT_EQ(placed(block(3, 3), Point{-1, 2}, 4, 4), Bitmap(4, 4, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_TRUE(checkerPattern().isInk(0, 0));
    EXPECT_FALSE(checkerPattern().isInk(1, 0));
    EXPECT_TRUE(checkerPattern().isInk(3, 5));
}

TEST(WordArtDots, DiffusionTruncatesTowardZero) {
    // 200 is paper and leaves −55; 7/16 of it is −24.06, truncated to −24, so 152 becomes 128: paper.
    const Greys greys{2, 1, {200, 152}};
    EXPECT_EQ(diffusedDots(greys, floydSteinbergKernel, floydSteinbergDivisor), Bitmap(2, 1, {0, 0}));
    EXPECT_EQ(diffusedDots(Greys{2, 1, {100, 200}}, floydSteinbergKernel, floydSteinbergDivisor), Bitmap(2, 1, {1, 0}));
}

TEST(WordArtDots, BayerGradientDownRunsFromGrey2ToGrey233) {
    const Bitmap dots = gradientMask(WordArtShape::straight, 64, 48, 48, WordArtDirection::down, WordArtDither::bayer);
    const ThresholdMatrix& bayer = Halftone::bayerMatrix();
    // The thresholds run from 253 down to 1 in steps of 4: grey 2 is black but for one dot in 64, grey 233
    // keeps five dots in 64.
    auto above = [&](int grey, std::int64_t row) {
        std::int64_t n = 0;
        for (int x = 0; x < 8; ++x) n += grey < bayer.thresholds[std::size_t(row % 8 * 8 + x)];
        return 8 * n;
    };
    EXPECT_EQ(inkIn(dots, 0), above(2, 0));
    EXPECT_EQ(inkIn(dots, 47), above(233, 47));
    std::int64_t dark = 0;
    std::int64_t light = 0;
    for (int row = 0; row < 8; ++row) {
        dark += above(2, row) / 8;
        light += above(233, row) / 8;
    }
    EXPECT_EQ(dark, 63);
    EXPECT_EQ(light, 5);
}

// With its margins a picture never takes more than the width asked for, whatever the effect, fill and shape.
TEST(WordArtRender, NeverWiderThanAsked) {
    test::useBundledFonts();
    const DisplayFonts fonts = test::displayFonts();
    for (WordArtEffect effect : allWordArtEffects)
        for (WordArtFill fill : allWordArtFills)
            for (WordArtShape shape : {WordArtShape::straight, WordArtShape::bulge, WordArtShape::rise})
                for (std::int64_t width : {384, 120}) {
                    WordArtStyle style =
                        test::style("A line far too long to fit as it is", FontName::chicago, shape, fill, effect);
                    style.size = WordArtSize::large;
                    const auto picture = renderWordArt(style, width, test::stripes(), fonts);
                    ASSERT_TRUE(picture);
                    EXPECT_LE(picture->ink.width(), width) << rawValue(effect) << " " << rawValue(fill);
                    EXPECT_EQ(picture->ink.width(), picture->mask.width());
                    EXPECT_EQ(picture->ink.height(), picture->mask.height());
                    for (std::size_t i = 0; i < picture->ink.bits().size(); ++i)
                        ASSERT_TRUE(picture->ink.bits()[i] == 0 || picture->mask.bits()[i] != 0);
                }
}

TEST(WordArtRender, BlankTextGivesNoPicture) {
    test::useBundledFonts();
    EXPECT_FALSE(renderWordArt(test::style("\u2003 \t", FontName::geneva), 384, test::stripes(), test::displayFonts()));
}

} // namespace
