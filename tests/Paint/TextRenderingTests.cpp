/*
 * Checks how text becomes dots: single lines rendered from strikes and styled, the metrics that
 * space them, and blocks of lines placed at an anchor. The expected numbers rest on the small
 * fixture strikes, which the test class installs into the shared cache before each case, without a
 * fallback font. Chicago and Geneva take no system font, so the empty font choice passed to the
 * calls doesn't affect them. Golden sheets pin complete pictures, while the other cases compare
 * renderings with each other or with sums based on the fixture's metrics.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/Golden.h"
#include "Paint/StrikeFixture.h"
#include "Paint/TextRendering.h"

#include <gtest/gtest.h>

using namespace quillop;
using quillop::test::expectGolden;
using quillop::test::fixturePath;
using quillop::test::installFixture;
using quillop::test::picture;

namespace {

struct NamedFace {
    const char* name;
    Face face;
};

// The flags are, in order, bold, italic, underline, outline and shadow. The sheets follow this
// table, so adding or reordering an entry changes the goldens.
const std::vector<NamedFace> styles{
    {"plain", Face::plain()},
    {"bold", {true, false, false, false, false}},
    {"italic", {false, true, false, false, false}},
    {"underline", {false, false, true, false, false}},
    {"outline", {false, false, false, true, false}},
    {"shadow", {false, false, false, false, true}},
};

// Every face style of one font and size as text: a heading with the line's width and baseline, then its ink.
std::string styleSheet(FontName font, std::int64_t size) {
    std::string out;
    for (const NamedFace& style : styles) {
        const RenderedLine line = renderLine("AyH", font, size, style.face, {});
        out += std::string(style.name) + ": width " + std::to_string(line.width) + ", baseline " +
               std::to_string(line.baseline) + "\n" + picture(line.ink) + "\n";
    }
    return out;
}

class TextRendering : public ::testing::Test {
protected:
    void SetUp() override { installFixture(); }
};

} // namespace

TEST_F(TextRendering, EveryFaceStyleAtTwoSizesMatchesItsGolden) {
    expectGolden("chicago-12", styleSheet(FontName::chicago, 12));
    expectGolden("chicago-24", styleSheet(FontName::chicago, 24));
    expectGolden("geneva-9", styleSheet(FontName::geneva, 9));
    expectGolden("geneva-12", styleSheet(FontName::geneva, 12));
}

TEST_F(TextRendering, EmptyTextIsABlankCanvasWithMargins) {
    // Chicago at 12 in the fixture: ascent 4, descent 2.
    const RenderedLine plain = renderLine("", FontName::chicago, 12, Face::plain(), {});
    // The canvas has fixed margins: the baseline is 3 + ascent 4 = 7, and the height is 3 + 4 + 2
    // + 3 = 12. Its width is 14 more than the line's, here and in the slanted case below.
    EXPECT_EQ(plain.width, 0);
    EXPECT_EQ(plain.originX, 3);
    EXPECT_EQ(plain.baseline, 7);
    EXPECT_EQ(plain.ink.width(), 14);
    EXPECT_EQ(plain.ink.height(), 12);
    EXPECT_TRUE(plain.ink.isBlank());
    const RenderedLine slanted = renderLine("", FontName::chicago, 12, {false, true, true, false, false}, {});
    EXPECT_EQ(slanted.width, 2);
    EXPECT_EQ(slanted.ink.width(), 16);
    EXPECT_TRUE(slanted.ink.isBlank()); // no underline under nothing
}

TEST_F(TextRendering, ScaledStrikesRepeatDots) {
    const RenderedLine one = renderLine("H", FontName::chicago, 12, Face::plain(), {});
    const RenderedLine two = renderLine("H", FontName::chicago, 24, Face::plain(), {});
    EXPECT_EQ(two.width, 2 * one.width);
    // The 3-dot margin isn't scaled, so it is taken off before comparing: 7 - 3 = 4 against 11 - 3
    // = 8. The loops below skip the left and top margins for the same reason.
    EXPECT_EQ(two.baseline - 3, 2 * (one.baseline - 3));
    // Every dot of the 12 px line is a 2 × 2 block of the 24 px line.
    for (std::int64_t y = 0; y + 3 < one.ink.height(); ++y)
        for (std::int64_t x = 0; x + 3 < one.ink.width(); ++x)
            for (int d = 0; d < 4; ++d)
                EXPECT_EQ(one.ink.dot(x + 3, y + 3), two.ink.dot(2 * x + 3 + d % 2, 2 * y + 3 + d / 2));

    // Geneva at 12 is 4/3 of 9: the third of every three source rows and columns comes twice.
    const RenderedLine nine = renderLine("A", FontName::geneva, 9, Face::plain(), {});
    const RenderedLine twelve = renderLine("A", FontName::geneva, 12, Face::plain(), {});
    EXPECT_EQ(picture(nine.ink.cropped({3, 3, 6, 6})), ".#.\n#.#\n###\n");
    // The doubled row is the letter's top one and the doubled column its last, so the groups of
    // three rows aren't counted from the top of the letter.
    EXPECT_EQ(picture(twelve.ink.cropped({4, 3, 8, 7})), ".#..\n.#..\n#.##\n####\n");
}

TEST_F(TextRendering, FaceStylesWidenTheLine) {
    const std::int64_t plain = renderLine("AyH", FontName::chicago, 12, Face::plain(), {}).width;
    // Three characters of advance 4. Styles widen each character, bold by 1, outline by 1 and
    // shadow by 2, so all three together add 3 × 4 = 12.
    EXPECT_EQ(plain, 12);
    EXPECT_EQ(renderLine("AyH", FontName::chicago, 12, {true, false, false, false, false}, {}).width, plain + 3);
    EXPECT_EQ(renderLine("AyH", FontName::chicago, 12, {false, false, false, false, true}, {}).width, plain + 6);
    EXPECT_EQ(renderLine("AyH", FontName::chicago, 12, {true, false, false, true, true}, {}).width, plain + 12);
    // Shadow wins over outline: the same ring, on a canvas one dot wider for the outline's advance.
    const Bitmap both = renderLine("H", FontName::chicago, 12, {false, false, false, true, true}, {}).ink;
    const Bitmap shadow = renderLine("H", FontName::chicago, 12, {false, false, false, false, true}, {}).ink;
    EXPECT_EQ(both.width(), shadow.width() + 1);
    // Without the extra column the picture must be the plain shadow, and the equal ink bounds
    // below show that this column is blank.
    EXPECT_EQ(both.cropped(shadow.bounds()), shadow);
    EXPECT_EQ(both.inkBounds(), shadow.inkBounds());

    // The slant keeps the row just below the baseline and moves row r by half its distance above it.
    const RenderedLine upright = renderLine("H", FontName::chicago, 24, Face::plain(), {});
    const RenderedLine italic = renderLine("H", FontName::chicago, 24, {false, true, false, false, false}, {});
    EXPECT_EQ(italic.width, upright.width + 4);
    const std::int64_t b = upright.baseline;
    EXPECT_EQ(picture(italic.ink.cropped({0, b, 20, b + 1})), picture(upright.ink.cropped({0, b, 20, b + 1})));
    // The top text row moves furthest: the baseline is at 3 + 8 = 11, so the shift is (11 - 3) / 2
    // = 4, and column 4 of the slanted row must match column 0 of the upright one.
    const std::int64_t shift = (b - 3) / 2;
    ASSERT_EQ(shift, 4);
    EXPECT_EQ(picture(italic.ink.cropped({shift, 3, 20, 4})), picture(upright.ink.cropped({0, 3, 20 - shift, 4})));
}

TEST_F(TextRendering, MetricsAndTheGrid) {
    // The fixture's Chicago: ascent 4, descent 2, leading 1, scaled by size / 12.
    EXPECT_EQ(textMetrics(FontName::chicago, 12, Face::plain(), false, {}), (TextMetrics{4, 2, 1, 7}));
    EXPECT_EQ(textMetrics(FontName::chicago, 12, {false, false, false, true, false}, false, {}),
              (TextMetrics{4, 3, 1, 8}));
    // Shadow and outline together add 2 rows below the baseline, not 3: descent 4 + 2 = 6, and the
    // line height is 8 + 6 + 2 = 16.
    EXPECT_EQ(textMetrics(FontName::chicago, 24, {false, false, false, true, true}, false, {}),
              (TextMetrics{8, 6, 2, 16}));
    EXPECT_EQ(textMetrics(FontName::chicago, 24, {false, false, false, false, true}, true, {}).lineHeight, 16);
    const TextMetrics seventeen = textMetrics(FontName::chicago, 26, {false, false, false, false, true}, false, {});
    EXPECT_EQ(seventeen.lineHeight, 17);
    const TextMetrics snapped = textMetrics(FontName::chicago, 26, {false, false, false, false, true}, true, {});
    // The grid rounds 17 up to 24, the next multiple of 8, and changes the line height alone, so
    // the other three parts no longer add up to it.
    EXPECT_EQ(snapped, (TextMetrics{seventeen.ascent, seventeen.descent, seventeen.leading, 24}));
}

TEST_F(TextRendering, SizesOutOfRangeRenderAtTheNearestDrawableSize) {
    EXPECT_EQ(renderLine("AH", FontName::chicago, 0, Face::plain(), {}).ink,
              renderLine("AH", FontName::chicago, 1, Face::plain(), {}).ink);
    EXPECT_EQ(renderLine("AH", FontName::chicago, -7, Face::plain(), {}).ink,
              renderLine("AH", FontName::chicago, 1, Face::plain(), {}).ink);
    // Unclamped, this size would enlarge the strike's dots more than 83 million times.
    const RenderedLine huge = renderLine("A", FontName::chicago, 1'000'000'000, Face::plain(), {});
    EXPECT_EQ(huge.ink, renderLine("A", FontName::chicago, 256, Face::plain(), {}).ink);
    EXPECT_EQ(textMetrics(FontName::geneva, 1'000'000, Face::plain(), false, {}),
              textMetrics(FontName::geneva, 256, Face::plain(), false, {}));
}

TEST_F(TextRendering, LinesAreLaidOutAtTheirAnchors) {
    const TextStyle centred{FontName::chicago, 12, Face::plain(), TextAlign::center};
    const RenderedLine line = renderLine("AyHAyH", FontName::chicago, 12, Face::plain(), {});
    ASSERT_EQ(line.width, 24);
    const LaidOutLines one = layOutLines({"AyHAyH"}, centred, 100, 40, 0, false, {});
    ASSERT_EQ(one.lines.size(), 1u);
    // Centring starts the text at 100 - 24 / 2 = 88, and the canvas begins its 3-dot margin
    // further left.
    EXPECT_EQ(one.lines[0].left, 88 - 3);
    EXPECT_EQ(one.lines[0].top, 40 - line.baseline);
    // The box reaches one dot past the text on both sides, 88 - 1 and 112 + 1, and runs from 4
    // rows above the anchor's 40 to 2 below it.
    EXPECT_EQ(one.lines[0].box, (Rect{87, 36, 113, 42}));
    EXPECT_EQ(one.lines[0].ink, line.ink);
    EXPECT_EQ(one.endX, 112);
    EXPECT_EQ(one.endY, 40);

    const TextStyle right{FontName::chicago, 12, Face::plain(), TextAlign::right};
    EXPECT_EQ(layOutLines({"AyHAyH"}, right, 100, 40, 0, false, {}).lines[0].box.left, 100 - 24 - 1);

    const TextStyle left{FontName::chicago, 12, Face::plain(), TextAlign::left};
    // The first line starts at 50 and the next at the separate margin 10; their boxes again begin
    // one dot earlier.
    const LaidOutLines two = layOutLines({"AH", "H"}, left, 50, 20, 10, false, {});
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lines[0].box.left, 49);
    EXPECT_EQ(two.lines[1].box.left, 9);
    EXPECT_EQ(two.lines[1].top - two.lines[0].top, 7);
    EXPECT_EQ(two.endX, 14);
    EXPECT_EQ(two.endY, 27);

    // An empty middle line draws nothing but still takes its height.
    const LaidOutLines three = layOutLines({"A", "", "H"}, left, 0, 0, 0, true, {});
    // The result lists drawn lines, so index 1 is "H" and not the empty string. On the grid each
    // 7-dot line height becomes 8, and two of them make the 16 below.
    ASSERT_EQ(three.lines.size(), 2u);
    EXPECT_EQ(three.lines[1].top - three.lines[0].top, 16);
    EXPECT_EQ(three.endY, 16);
    const LaidOutLines trailing = layOutLines({"A", ""}, left, 5, 0, 30, false, {});
    // An empty last line still moves the end point to its own start: margin 30, one line height
    // down.
    EXPECT_EQ(trailing.endX, 30);
    EXPECT_EQ(trailing.endY, 7);
    const LaidOutLines none = layOutLines({}, left, 5, 9, 30, false, {});
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.endX, 5);
    EXPECT_EQ(none.endY, 9);
}
