#include "Paint/DrawnSticker.h"
#include "Paint/Golden.h"
#include "Paint/StickerFixture.h"
#include "Paint/StickerPen.h"
#include "Paint/StickerWordsFit.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillop;
using quillop::test::expectGolden;
using quillop::test::stickerPicture;

namespace {

class StickerDrawing : public ::testing::Test {
protected:
    void SetUp() override { quillop::test::installBundledStrikes(); }
};

struct Size {
    std::int64_t width;
    std::int64_t height;
};

// The sizes a sticker is placed at on scales 1, 2 and 4 (width, and four fifths of it), and a squat one.
std::vector<Size> goldenSizes(StickerKind kind) {
    std::vector<Size> sizes;
    for (std::int64_t scale : {1, 2, 4}) {
        const std::int64_t w = std::max<std::int64_t>(4, (stickerSpec(kind).size + scale / 2) / scale);
        sizes.push_back({w, std::max<std::int64_t>(4, (w * 64 + 40) / 80)});
    }
    sizes.push_back({60, 30});
    return sizes;
}

std::int64_t stickerInk(const Bitmap& b) {
    std::int64_t n = 0;
    for (auto dot : b.bits()) n += dot != 0;
    return n;
}

} // namespace

TEST_F(StickerDrawing, EveryKindAtSeveralSizesMatchesItsGoldenAndRedrawsAlike) {
    for (StickerKind kind : allStickerKinds()) {
        const StickerSpec entry = stickerSpec(kind);
        const std::string words = entry.words ? entry.words->text : "";
        std::string sheet;
        for (const Size& size : goldenSizes(kind)) {
            const DrawnSticker first = drawnSticker(kind, size.width, size.height, std::nullopt, words);
            const DrawnSticker again = drawnSticker(kind, size.width, size.height, std::nullopt, words);
            EXPECT_EQ(first.ink, again.ink) << rawValue(kind);
            EXPECT_EQ(first.paper, again.paper) << rawValue(kind);
            EXPECT_EQ(first.caret, again.caret) << rawValue(kind);
            ASSERT_EQ(first.ink.width(), size.width);
            ASSERT_EQ(first.ink.height(), size.height);
            sheet += std::to_string(size.width) + " x " + std::to_string(size.height) + ", caret " +
                     std::to_string(first.caret.size()) + " dots\n" + stickerPicture(first.ink, first.paper) + "\n";
        }
        expectGolden("sticker-" + std::string(rawValue(kind)), sheet);
    }
}

TEST_F(StickerDrawing, OneDotPenSamplesTheDesignCentre) {
    for (StickerKind kind : allStickerKinds()) {
        const DrawnSticker one = drawnSticker(kind, 0, -3, std::nullopt, "");
        ASSERT_EQ(one.ink.width(), 1);
        ASSERT_EQ(one.ink.height(), 1);
        const bool stamp = !stickerSpec(kind).fill;
        // Every shape holding (40, 32) makes the lone dot an outline; the stamps' wear clears it (h = 0 there).
        EXPECT_EQ(one.ink.dot(0, 0), stamp ? 0 : 1) << rawValue(kind);
    }
}

TEST_F(StickerDrawing, OutlinesThinWithTheSizeButNeverVanish) {
    struct Case {
        std::int64_t width, height, outline;
    };
    for (const Case& c : std::vector<Case>{{80, 64, 2}, {40, 32, 2}, {8, 6, 1}, {160, 128, 2}}) {
        Pen pen(c.width, c.height);
        pen.fillShape(DesignShapes::roundedRect(0, 0, 80, 64, 0), Pattern::white(), 2, false);
        // Along the middle row the outline starts at the pen's left edge (outside the pen is outside the shape).
        std::int64_t run = 0;
        while (pen.ink.dot(run, c.height / 2) != 0) ++run;
        EXPECT_EQ(run, c.outline) << c.width << " x " << c.height;
        EXPECT_EQ(pen.paper.dot(c.width / 2, c.height / 2), 1);
    }
}

TEST_F(StickerDrawing, NoteShadowFallsOneDotDownAndRightAtItsPlacedSize) {
    Pen pen(56, 45);
    pen.drawShape(StickerKind::note, Pattern::white());
    // The note's right edge is at design x 70 (dot 48.3); beyond it a one-dot black shadow in rows it covers.
    const std::int64_t row = 20;
    std::int64_t lastPaper = 55;
    while (lastPaper >= 0 && pen.paper.dot(lastPaper, row) == 0) --lastPaper;
    Pen bare(56, 45);
    bare.fillShape(DesignShapes::polygon({{10, 6}, {70, 6}, {70, 45}, {57, 58}, {10, 58}}), Pattern::white(), 1, false);
    std::int64_t noteRight = 55;
    while (bare.paper.dot(noteRight, row) == 0) --noteRight;
    EXPECT_EQ(lastPaper, noteRight + 1);
    EXPECT_EQ(pen.ink.dot(lastPaper, row), 1);
}

TEST_F(StickerDrawing, LaterShapesDrawOverEarlierOnes) {
    // A tag in solid black keeps its hole white and its string ink-only.
    const DrawnSticker tag = drawnSticker(StickerKind::tag, 80, 64, Pattern::black(), "");
    EXPECT_EQ(tag.ink.dot(17, 31), 0);
    EXPECT_EQ(tag.paper.dot(17, 31), 1);
    // The string's top end (3, 4) and the see-through dots beside it.
    EXPECT_EQ(tag.ink.dot(3, 4), 1);
    EXPECT_EQ(tag.paper.dot(3, 4), 0);
    EXPECT_EQ(tag.ink.dot(5, 4), 0);
    EXPECT_EQ(tag.paper.dot(5, 4), 0);
}

TEST_F(StickerDrawing, StampsAreWornOutlinesWithoutPaper) {
    for (StickerKind kind : {StickerKind::approved, StickerKind::urgent}) {
        const StickerWords words = *stickerSpec(kind).words;
        const DrawnSticker a = drawnSticker(kind, 64, 51, std::nullopt, words.text);
        EXPECT_TRUE(a.paper.isBlank()) << rawValue(kind);
        EXPECT_GT(stickerInk(a.ink), 0);
        // Unworn, the same drawing has strictly more ink.
        Pen pen(64, 51);
        pen.drawShape(kind, Pattern::white());
        fitWords(pen, words.box, words.angle, words.text);
        EXPECT_GT(stickerInk(pen.ink), stickerInk(a.ink));
        pen.wear();
        EXPECT_EQ(pen.ink, a.ink);
    }
}

TEST_F(StickerDrawing, ThinLinesJoinTheirEndsWithOneDotSteps) {
    Pen pen(80, 64);
    pen.thinLine(2, 2, 12, 6);
    EXPECT_EQ(stickerInk(pen.ink), 11);
    EXPECT_EQ(pen.ink.dot(2, 2), 1);
    EXPECT_EQ(pen.ink.dot(12, 6), 1);
    EXPECT_TRUE(pen.paper.isBlank());
    // Ends outside the pen draw only the dots inside.
    Pen small(8, 8);
    small.thinLine(-40, 0, 120, 0);
    EXPECT_EQ(stickerInk(small.ink), 8);
}

TEST_F(StickerDrawing, WordsPickTheLargestSizeThatFits) {
    // The caret is as tall as the chosen face's ascent and descent: a measure of the size picked.
    auto caretHeight = [](std::int64_t w, std::int64_t h, const std::array<std::int64_t, 4>& box,
                          std::string_view words) {
        Pen pen(w, h);
        return std::int64_t(fitWords(pen, box, std::nullopt, words).size());
    };
    const auto burst = stickerSpec(StickerKind::burst).words->box;
    std::int64_t last = 0;
    for (std::int64_t w = 16; w <= 400; w += 24) {
        const std::int64_t now = caretHeight(w, w * 4 / 5, burst, "POW!");
        EXPECT_GE(now, last) << "a larger sticker never picks a smaller size (" << w << ")";
        last = now;
    }
    EXPECT_GT(last, caretHeight(64, 51, burst, "POW!"));
    // Four lines never pick a larger face than one line of the same width.
    const auto note = stickerSpec(StickerKind::note).words->box;
    for (std::int64_t w : {40, 56, 112, 224})
        EXPECT_LE(caretHeight(w, w * 4 / 5, note, "HI\nHI\nHI\nHI"), caretHeight(w, w * 4 / 5, note, "HI"));
}

TEST_F(StickerDrawing, EmptyWordsGiveACaretRightOfTheBoxCentre) {
    Pen pen(80, 64);
    const std::array<std::int64_t, 4> box{20, 10, 60, 50};
    const std::vector<Point> caret = fitWords(pen, box, std::nullopt, "");
    EXPECT_TRUE(pen.ink.isBlank());
    ASSERT_FALSE(caret.empty());
    for (std::size_t i = 0; i < caret.size(); ++i) {
        EXPECT_EQ(caret[i].x, 41);
        if (i > 0) {
            EXPECT_EQ(caret[i].y, caret[i - 1].y + 1);
        }
    }
    // Centred in height: the bar lies within the box.
    EXPECT_GE(caret.front().y, 10);
    EXPECT_LT(caret.back().y, 50);
}

TEST_F(StickerDrawing, TooLongWordsOverflowInTheSmallestFace) {
    Pen pen(40, 32);
    const std::string words = "SUPERCALIFRAGILISTICEXPIALIDOCIOUS";
    const auto caret = fitWords(pen, stickerSpec(StickerKind::bubble).words->box, std::nullopt, words);
    const auto [metrics, lines] = renderLines(FontName::geneva, 9, {words});
    EXPECT_EQ(std::int64_t(caret.size()), metrics.ascent + metrics.descent);
    // Clipped by the pen only: the words reach both of its sides.
    const Rect ink = pen.ink.inkBounds();
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 40);
}

TEST_F(StickerDrawing, SlantedWordsTurnTheirCaret) {
    Pen pen(72, 58);
    const StickerWords words = *stickerSpec(StickerKind::approved).words;
    const auto caret = fitWords(pen, words.box, words.angle, words.text);
    std::set<std::int64_t> columns;
    for (const Point& p : caret) columns.insert(p.x);
    EXPECT_GT(columns.size(), 1u);
    Pen level(72, 58);
    const auto upright = fitWords(level, words.box, std::nullopt, words.text);
    std::set<std::int64_t> one;
    for (const Point& p : upright) one.insert(p.x);
    EXPECT_EQ(one.size(), 1u);
}

TEST(StickerWords, LinesSplitAtEveryBreak) {
    EXPECT_EQ(splitLines(""), std::vector<std::string>{""});
    EXPECT_EQ(splitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(splitLines("a\n"), (std::vector<std::string>{"a", ""}));
}
