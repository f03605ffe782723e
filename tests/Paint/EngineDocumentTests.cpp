/*
 * Checks what happens to a document as a whole: starting, resizing, flattening, saving, reverting
 * and closing. The fixture gives each test a new engine with a 384 × 100 document at scale 1.
 * Tests plant state through the probe, whose direct field writes make no undo step, then call the
 * engine and look at the result. Texts, stickers and the selection are held apart from the bitmap
 * until they are stamped into it, so cropping, flattening and reverting have to take them into
 * account too.
 */
#include "Paint/EngineProbe.h"
#include "Paint/StrikeFixture.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

class EngineDocument : public ::testing::Test {
protected:
    void SetUp() override {
        quillop::test::installFixture();
        engine.startDocument(1, 100, "doc");
    }
    void fill(Rect r, std::uint8_t value = 1) {
        // Right and bottom are exclusive, as in all rects here: {0, 90, 10, 100} fills rows 90 to
        // 99.
        for (std::int64_t y = r.top; y < r.bottom; ++y)
            for (std::int64_t x = r.left; x < r.right; ++x) probe.doc().setDot(x, y, value);
    }

    PaintEngine engine;
    PaintEngineProbe probe{engine};
};

TextBlock box(std::vector<std::string> lines, Point at, bool clear) {
    return TextBlock{7, at, 0, {std::move(lines), TextStyle{}, false}, clear};
}

} // namespace

TEST_F(EngineDocument, StartingGivesAFreshPaperDocument) {
    probe.texts() = {box({"A"}, {10, 10}, false)};
    engine.placeSticker(StickerKind::heart);
    engine.startDocument(2, 0, "next");
    // The width follows from the scale, 384 / 2 = 192. The height asked for was 0, and a document
    // keeps at least one row.
    EXPECT_EQ(engine.doc().width(), 192);
    EXPECT_EQ(engine.doc().height(), 1);
    EXPECT_TRUE(engine.doc().isBlank());
    EXPECT_EQ(engine.name(), "next");
    EXPECT_FALSE(engine.dirty());
    EXPECT_FALSE(engine.canUndo());
    EXPECT_TRUE(probe.texts().empty());
    EXPECT_FALSE(probe.sticker());
    EXPECT_FALSE(engine.canRevert());

    // A picture is taken as it is, whatever its width.
    engine.startDocument(3, 5, "picture", Bitmap(50, 70));
    // Without the picture, scale 3 would give a width of 384 / 3 = 128 and the height would be the
    // 5 asked for.
    EXPECT_EQ(engine.doc().width(), 50);
    EXPECT_EQ(engine.doc().height(), 70);
    EXPECT_EQ(engine.scale(), 3);
}

TEST_F(EngineDocument, HeightIsClampedToTheScalesRange) {
    struct Case {
        std::int64_t scale, asked, rows;
    };
    // The upper limit shrinks with the scale, 8000 / 4 = 2000, while values under 8, negative ones
    // included, come up to 8 rows.
    for (const Case& c : std::vector<Case>{{1, 3, 8}, {1, 9000, 8000}, {4, 9000, 2000}, {2, 123, 123}, {1, -5, 8}}) {
        engine.startDocument(c.scale, 100, "h");
        engine.setHeight(c.asked);
        EXPECT_EQ(engine.doc().height(), c.rows) << c.scale << " " << c.asked;
        EXPECT_EQ(engine.doc().width(), 384 / c.scale);
    }
    engine.startDocument(1, 100, "same");
    // Asking for the present height must leave no undo step and no unsaved change.
    engine.setHeight(100);
    EXPECT_FALSE(engine.canUndo());
    EXPECT_FALSE(engine.dirty());
}

TEST_F(EngineDocument, ShrinkingCropsInkAndUndoBringsItBack) {
    fill({0, 90, 10, 100});
    EXPECT_TRUE(engine.wouldCropInk(50));
    // A height of 90 keeps rows 0 to 89, so the first inked row, 90, is already lost. At 100
    // nothing is cut off.
    EXPECT_TRUE(engine.wouldCropInk(90));
    EXPECT_FALSE(engine.wouldCropInk(100));
    engine.setHeight(50);
    EXPECT_EQ(engine.doc().height(), 50);
    EXPECT_FALSE(engine.wouldCropInk(50));
    EXPECT_TRUE(engine.dirty());
    engine.undo();
    EXPECT_EQ(engine.doc().height(), 100);
    EXPECT_EQ(engine.doc().dot(5, 95), 1);
}

TEST_F(EngineDocument, CroppingSeesWhatFloatsOverTheDocument) {
    // The bitmap stays blank throughout this test, so a positive answer can only come from the
    // floating item planted just before.
    probe.sticker() = Sticker{1, StickerKind::pin, {0, 80, 24, 99}, 0, std::nullopt, ""};
    EXPECT_TRUE(engine.wouldCropInk(60));
    probe.sticker().reset();
    EXPECT_FALSE(engine.wouldCropInk(60));
    probe.texts() = {box({"AH"}, {10, 90}, true)};
    EXPECT_TRUE(engine.wouldCropInk(60));
    probe.texts().clear();
    Bitmap image(4, 4);
    image.setDot(1, 1, 1);
    probe.selection() = Selection{Selection::Kind::rect, {0, 70, 4, 74}, image, std::nullopt};
    EXPECT_TRUE(engine.wouldCropInk(60));
    // The image's one dot lies at row 70 + 1 = 71, which a height of 72 still keeps. The
    // selection's rect reaches down to 74, so it is the ink that counts and not the rect.
    EXPECT_FALSE(engine.wouldCropInk(72));
}

TEST_F(EngineDocument, ClearTextKeepsTheBlackBetweenItsLetters) {
    fill({0, 0, 100, 40});
    probe.texts() = {box({"AH"}, {10, 20}, true)};
    // Clear text adds only its ink, and black on black changes nothing.
    EXPECT_EQ(engine.flattened(), engine.doc());
    probe.texts() = {box({"AH"}, {10, 20}, false)};
    const Bitmap flat = engine.flattened();
    const SetText set = engine.setText(probe.texts()[0].words);
    std::int64_t white = 0;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 100; ++x) white += flat.dot(x, y) == 0;
    // Text that isn't clear whitens the dots where its paper is set and its ink is not. Counting
    // those in the set text gives the white expected in the filled area, without needing to know
    // where the box put them. This holds as long as the whole text falls inside the 100 × 40 fill.
    std::int64_t paperOnly = 0;
    for (std::int64_t y = 0; y < set.ink.height(); ++y)
        for (std::int64_t x = 0; x < set.ink.width(); ++x)
            paperOnly += set.paper.dot(x, y) != 0 && set.ink.dot(x, y) == 0;
    EXPECT_EQ(white, paperOnly);
    EXPECT_GT(white, 0);
}

TEST_F(EngineDocument, StickerPaperWhitesOutAndItsSeeThroughDotsKeepTheDocument) {
    fill({0, 0, 384, 100});
    const Sticker tape{1, StickerKind::tape, {100, 20, 148, 58}, 0, std::nullopt, ""};
    const SetSticker set = engine.setSticker(tape);
    Bitmap flat = engine.doc();
    engine.stampSticker(tape, flat);
    for (std::int64_t y = 0; y < set.ink.height(); ++y)
        for (std::int64_t x = 0; x < set.ink.width(); ++x) {
            // Ink wins over paper, and where neither is set the document shows through, which is
            // black here because the test filled it.
            const std::uint8_t expected = set.ink.dot(x, y) ? 1 : set.paper.dot(x, y) ? 0 : 1;
            ASSERT_EQ(flat.dot(100 + x, 20 + y), expected);
        }
    // This heart runs over the right and bottom edges of the 384 × 100 document, so stamping has
    // to clip it. The dot tested is in the last row, at (10, 9) within the sticker.
    const Sticker heart{2, StickerKind::heart, {370, 90, 402, 116}, 0, Pattern::white(), ""};
    engine.stampSticker(heart, flat);
    EXPECT_EQ(flat.dot(380, 99), 0);
}

TEST_F(EngineDocument, FloatingItemsAreStampedStickersFirstAndTheListsEmptied) {
    probe.stickers() = {Sticker{1, StickerKind::heart, {0, 0, 32, 26}, 0, Pattern::white(), ""}};
    probe.texts() = {box({"AH"}, {5, 14}, true)};
    Bitmap into = engine.doc();
    // Taken before stampFloating, which empties the lists that flattened reads. The text overlaps
    // the white heart, so the order of stamping matters: a heart stamped last would cover the
    // letters.
    const Bitmap expected = engine.flattened();
    probe.stampFloating(into);
    EXPECT_EQ(into, expected);
    EXPECT_TRUE(probe.stickers().empty());
    EXPECT_TRUE(probe.texts().empty());
}

TEST_F(EngineDocument, SavingLeavesOutAnEmptyEditedBoxAndRevertRestoresTheSavedState) {
    probe.texts() = {box({"A"}, {10, 10}, false)};
    probe.text() = box({""}, {50, 50}, false);
    probe.sticker() = Sticker{3, StickerKind::star, {0, 0, 40, 32}, 0, std::nullopt, ""};
    engine.markSaved("kept");
    EXPECT_EQ(engine.name(), "kept");
    EXPECT_FALSE(engine.canRevert());
    // Saving leaves the box open for editing even though the saved state omits it.
    EXPECT_TRUE(probe.text());

    engine.commitText();
    engine.commitSticker();
    // The fill below writes straight into the bitmap, so the checkpoint has to be taken by hand
    // first.
    probe.checkpoint();
    fill({0, 0, 10, 10});
    engine.placeSticker(StickerKind::heart);
    EXPECT_TRUE(engine.canRevert());
    engine.revert();
    EXPECT_TRUE(engine.doc().isBlank());
    ASSERT_EQ(probe.texts().size(), 1u);
    EXPECT_EQ(probe.texts()[0].words.lines, std::vector<std::string>{"A"});
    ASSERT_EQ(probe.stickers().size(), 1u);
    // The star was still being edited when it was saved, yet it comes back as a placed sticker
    // with nothing under edit.
    EXPECT_EQ(probe.stickers()[0].kind, StickerKind::star);
    EXPECT_FALSE(probe.sticker());
    EXPECT_FALSE(engine.canUndo());
    EXPECT_FALSE(engine.canRedo());
    EXPECT_FALSE(engine.dirty());
    EXPECT_FALSE(engine.canRevert());
}

TEST_F(EngineDocument, ClosingDropsALiftedSelectionAndTheFloatingItems) {
    Bitmap image(4, 4);
    image.setDot(0, 0, 1);
    probe.selection() = Selection{Selection::Kind::rect, {10, 10, 14, 14}, image, std::nullopt};
    probe.stickers() = {Sticker{1, StickerKind::heart, {0, 0, 32, 26}, 0, std::nullopt, ""}};
    engine.closeWindow();
    EXPECT_FALSE(engine.windowOpen());
    EXPECT_FALSE(engine.hasSelection());
    // The lifted image held one dot. A blank document shows that closing discarded it rather than
    // committing it.
    EXPECT_TRUE(engine.doc().isBlank());
    EXPECT_TRUE(probe.stickers().empty());
    EXPECT_EQ(engine.name(), "doc");
}
