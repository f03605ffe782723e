/*
 * Checks what the paint engine's window looks like, dot by dot, for a given animation phase. A
 * test sets up a document through the engine's own mouse and tool calls, or reaches into its state
 * through the probe, then asks for a picture and compares single dots, whole regions as text, or
 * golden files. The number given to windowPicture drives what moves, the marching ants and the
 * blinking caret, so two pictures of the same state can be compared without any clock. Mouse and
 * document positions are in document dots and have to be shifted by the viewport before they index
 * a picture.
 */
#include "Paint/EngineProbe.h"
#include "Paint/Golden.h"
#include "Paint/StrikeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillop;
using Dot = WindowPicture::Dot;

namespace {

// A region of the picture as text: ' ' desktop, '.' white, '#' black.
std::string shown(const WindowPicture& p, Rect r = {0, 0, 1 << 20, 1 << 20}) {
    // Clipping to the picture lets the oversized default rectangle mean the whole picture, and
    // keeps the loops from indexing outside the dots.
    r = r.intersection({0, 0, p.width, p.height});
    std::string out;
    for (std::int64_t y = r.top; y < r.bottom; ++y) {
        for (std::int64_t x = r.left; x < r.right; ++x) {
            const Dot d = p.dots[std::size_t(y * p.width + x)];
            out += d == Dot::black ? '#' : d == Dot::white ? '.' : ' ';
        }
        out += '\n';
    }
    return out;
}

// Dots are stored row by row. Nothing is checked here, so x and y must lie inside the picture; an
// x past the right edge would read from the next row.
Dot at(const WindowPicture& p, std::int64_t x, std::int64_t y) {
    return p.dots[std::size_t(y * p.width + x)];
}

class WindowPictureTest : public ::testing::Test {
protected:
    void SetUp() override { quillop::test::installFixture(); }
    // A document with an "F" near its top-left corner, so that every turn shows differently.
    void startWithF(std::int64_t scale, std::int64_t height) {
        // The stem runs down x = 2 from y 1 to 7, the top bar reaches x = 6 and the middle bar x =
        // 4. With no symmetry in the figure, a turn the wrong way or a mirrored picture cannot
        // pass for the right one.
        engine.startDocument(scale, height, "f");
        for (std::int64_t y = 1; y < 8; ++y) probe.doc().setDot(2, y, 1);
        for (std::int64_t x = 2; x < 7; ++x) probe.doc().setDot(x, 1, 1);
        for (std::int64_t x = 2; x < 5; ++x) probe.doc().setDot(x, 4, 1);
    }
    PaintEngine engine;
    // Declared after the engine because it is built from a reference to it.
    PaintEngineProbe probe{engine};
};

} // namespace

TEST_F(WindowPictureTest, EachTurnShowsTheDocumentTurnedWithRowsBeyondItAsDesktop) {
    startWithF(4, 32);
    engine.setViewHeight(64);
    for (std::int64_t turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        // Turns add up: the loop starts unturned and goes one quarter further on each pass, so the
        // engine is not reset between them.
        if (turn) engine.rotateView(1);
        const WindowPicture p = engine.windowPicture(0);
        const Viewport v = engine.viewport();
        // After an odd number of quarter turns the picture's sides are swapped, while the viewport
        // still counts in the document's own directions.
        const bool odd = turn & 1;
        EXPECT_EQ(p.width, odd ? v.height : v.width);
        EXPECT_EQ(p.height, odd ? v.width : v.height);
        quillop::test::expectGolden("window-turn-" + std::to_string(turn), shown(p));
        if (turn == 1) {
            // A quarter turn clockwise brings the viewport's top-left dot to the picture's
            // top-right corner. The picture is v.height wide here, so its last column is v.height
            // - 1.
            EXPECT_EQ(at(p, v.height - 1, 0), probe.doc().dot(v.x, v.y) ? Dot::black : Dot::white);
        }
    }
}

TEST_F(WindowPictureTest, RowsBelowAShortDocumentAreDesktopAndAClosedWindowIsWhite) {
    engine.startDocument(1, 100, "short");
    // Row 99 is the last of a document 100 high, so this dot and the one right below it lie on
    // either side of the document's end.
    probe.doc().setDot(5, 99, 1);
    WindowPicture p = engine.windowPicture(0);
    ASSERT_EQ(p.width, 384);
    EXPECT_EQ(at(p, 5, 99), Dot::black);
    EXPECT_EQ(at(p, 6, 99), Dot::white);
    EXPECT_EQ(at(p, 5, 100), Dot::desktop);
    EXPECT_EQ(at(p, 383, p.height - 1), Dot::desktop);

    engine.closeWindow();
    p = engine.windowPicture(0);
    EXPECT_TRUE(std::ranges::all_of(p.dots, [](Dot d) { return d == Dot::white; }));
}

TEST_F(WindowPictureTest, FatBitsPaintSevenBySevenBlocksAndThePreviewBox) {
    startWithF(2, 64);
    engine.toggleFat();
    ASSERT_TRUE(engine.fat());
    const Viewport v = engine.viewport();
    const WindowPicture p = engine.windowPicture(0);
    // Each document dot becomes a cell eight picture dots wide: seven for the block and one for
    // the gap.
    EXPECT_EQ(p.width, v.width * 8);
    // The "F"'s top bar at document (2 … 6, 1); a cell away from the preview box.
    probe.doc().setDot(30, 20, 1);
    // A picture is a snapshot, so a new one is needed to see the dot that was just set.
    const WindowPicture q = engine.windowPicture(0);
    // With the viewport at the document's origin, dot (30, 20) would start at (240, 160) and fill
    // columns 240 to 246; column 247 and row 167 stay white as the gap.
    const std::int64_t cx = (30 - v.x) * 8, cy = (20 - v.y) * 8;
    for (std::int64_t j = 0; j < 8; ++j)
        for (std::int64_t i = 0; i < 8; ++i)
            EXPECT_EQ(at(q, cx + i, cy + j), i < 7 && j < 7 ? Dot::black : Dot::white) << i << "," << j;
    // The preview's ring at (4, 4), and the document's dots at actual size (scale 2) inside it.
    EXPECT_EQ(at(q, 4, 4), Dot::black);
    EXPECT_EQ(at(q, 3, 4), Dot::white);
    quillop::test::expectGolden("window-fat-preview", shown(p, {0, 0, 40, 30}));
}

TEST_F(WindowPictureTest, MarqueeAntsCrawlWithThePhase) {
    engine.startDocument(1, 100, "ants");
    engine.setTool(Tool::select);
    engine.mouseDown({}, 1, 10, 10);
    engine.mouseDragged({}, 20, 15);
    // The drag is still going on, as no mouseUp was sent; the ants are already drawn around the
    // rectangle.
    const WindowPicture p0 = engine.windowPicture(0), p4 = engine.windowPicture(4), p8 = engine.windowPicture(8);
    // The pattern repeats every eight phases. Two dots of the left edge four apart have opposite
    // colours, and four phases later they have swapped, until phase 8 gives the same picture as
    // phase 0.
    EXPECT_EQ(at(p0, 10, 10), Dot::white);
    EXPECT_EQ(at(p0, 10, 14), Dot::black);
    EXPECT_EQ(at(p4, 10, 10), Dot::black);
    EXPECT_EQ(at(p4, 10, 14), Dot::white);
    EXPECT_EQ(p8, p0);
    // Nothing inside or outside the outline is touched.
    EXPECT_EQ(at(p0, 15, 12), Dot::white);
    EXPECT_EQ(at(p0, 21, 12), Dot::white);
    std::string phases;
    for (int phase = 0; phase < 8; ++phase) phases += shown(engine.windowPicture(phase), {8, 8, 23, 18}) + "\n";
    quillop::test::expectGolden("window-marquee-phases", phases);
}

TEST_F(WindowPictureTest, ALassoSelectionShowsItsEdgeAndAMovedOneNoAnts) {
    engine.startDocument(1, 100, "lasso");
    Bitmap mask(5, 5);
    for (std::int64_t y = 0; y < 5; ++y)
        for (std::int64_t x = 0; x < 5; ++x) mask.setDot(x, y, std::abs(x - 2) + std::abs(y - 2) <= 2);
    // The selection is put in place directly, without a lasso drag. Its rectangle is five dots
    // each way, like the mask, because right and bottom are exclusive; the mask is a diamond with
    // rows of 1, 3, 5, 3 and 1 dots.
    probe.selection() = Selection{Selection::Kind::lasso, {10, 10, 15, 15}, std::nullopt, mask};
    quillop::test::expectGolden("window-lasso-edge", shown(engine.windowPicture(0), {8, 8, 17, 17}));

    // A rectangle lifted and dragged: its image shows at the new place, without ants.
    engine.startDocument(1, 100, "move");
    for (std::int64_t x = 30; x < 34; ++x) probe.doc().setDot(x, 30, 1);
    engine.setTool(Tool::select);
    // The first drag draws a rectangle around the four dots. The second starts inside it, at (31,
    // 30), and so moves the contents by (10, 10) instead of drawing a new one.
    engine.mouseDown({}, 1, 28, 28);
    engine.mouseDragged({}, 36, 33);
    engine.mouseUp({}, 36, 33);
    engine.mouseDown({}, 1, 31, 30);
    engine.mouseDragged({}, 41, 40);
    const WindowPicture p = engine.windowPicture(0);
    // The dots from x = 30 to 33 in row 30 are now at 40 to 43 in row 40. In a region that starts
    // at (36, 36) that is columns 4 to 7 of the fifth line.
    EXPECT_EQ(shown(p, {36, 36, 48, 45}), "............\n"
                                          "............\n"
                                          "............\n"
                                          "............\n"
                                          "....####....\n"
                                          "............\n"
                                          "............\n"
                                          "............\n"
                                          "............\n");
    // The dots were lifted, not copied, so their old place is white.
    EXPECT_EQ(at(p, 30, 30), Dot::white);
}

TEST_F(WindowPictureTest, StickerHandlesAtScalesOneAndFour) {
    for (std::int64_t scale : {1, 4}) {
        SCOPED_TRACE(scale);
        engine.startDocument(scale, 200 / scale, "sticker");
        engine.placeSticker(StickerKind::star);
        const Rect r = probe.sticker()->rect;
        // The handle's reach from its centre dot. At scale 1 it is 11 dots across, a 9 by 9 black
        // square in a white ring one dot wide; at scale 4 it is 5 across, with 3 by 3 black.
        const std::int64_t h = scale == 1 ? 5 : 2;
        const WindowPicture p = engine.windowPicture(4);
        const Viewport v = engine.viewport();
        // The rectangle's right and bottom are exclusive, so the handle at the far corner is
        // centred one dot before them.
        for (const Point c : {Point{r.left, r.top}, Point{r.right - 1, r.bottom - 1}})
            for (std::int64_t dy = -h - 1; dy <= h + 1; ++dy)
                for (std::int64_t dx = -h; dx <= h; ++dx) {
                    const std::int64_t x = c.x + dx - v.x, y = c.y + dy - v.y;
                    if (std::abs(dy) > h) continue;
                    EXPECT_EQ(at(p, x, y), std::abs(dx) < h && std::abs(dy) < h ? Dot::black : Dot::white)
                        << dx << "," << dy;
                }
        quillop::test::expectGolden(
            "window-sticker-handles-" + std::to_string(scale),
            shown(p, {r.left - v.x - h - 2, r.top - v.y - h - 2, r.right - v.x + h + 2, r.bottom - v.y + h + 2}));
    }
}

TEST_F(WindowPictureTest, TheCaretBlinksAndHidesDuringDrags) {
    engine.startDocument(1, 100, "caret");
    engine.setTool(Tool::text);
    engine.mouseDown({}, 1, 40, 40);
    engine.mouseUp({}, 40, 40);
    ASSERT_TRUE(engine.isEditingText());
    // An empty box shows no outline: only the caret differs between the phases.
    const SetText empty = engine.setText(probe.text()->words);
    // Phase 0 falls in the caret's visible half and phase 4 in its hidden half.
    const WindowPicture caretOn = engine.windowPicture(0), caretOff = engine.windowPicture(4);
    std::int64_t differ = 0;
    for (std::size_t i = 0; i < caretOn.dots.size(); ++i) differ += caretOn.dots[i] != caretOff.dots[i];
    // As many dots differ as the line is high from ascent to descent, which fits a caret one dot
    // wide.
    EXPECT_EQ(differ, empty.ascent + empty.descent);

    engine.type("H");
    engine.type("A");
    quillop::test::expectGolden("window-text-caret", shown(engine.windowPicture(0), {30, 25, 60, 48}) + "\n" +
                                                         shown(engine.windowPicture(4), {30, 25, 60, 48}));

    // A drag of the box shows the centre guides (when held there) and no caret.
    engine.mouseDown({}, 1, 41, 38);
    engine.mouseDragged({}, 45, 41);
    // Taken with the button still down. As the caret is hidden during the drag, the phase makes no
    // difference.
    const WindowPicture dragged = engine.windowPicture(0);
    EXPECT_EQ(dragged, engine.windowPicture(4));
}

TEST_F(WindowPictureTest, DragGuidesMarkTheCentreLinesOnEvenDots) {
    engine.startDocument(1, 100, "guides");
    engine.placeSticker(StickerKind::heart);
    // Away from the centre, then dragged back to within a few dots of it: held there.
    Rect& r = probe.sticker()->rect;
    // r refers to the sticker inside the engine, so this assignment moves it; the grab point below
    // is worked out from the new place.
    r = {r.left - 20, r.top - 20, r.right - 20, r.bottom - 20};
    const Point inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    engine.setTool(Tool::select);
    engine.mouseDown({}, 1, double(inside.x), double(inside.y));
    // Moving back by 19 after a shift of 20 stops one dot short of where the sticker was placed,
    // so the guides depend on the engine holding it at the centre.
    engine.mouseDragged({}, double(inside.x + 19), double(inside.y + 19));
    const WindowPicture p = engine.windowPicture(4);
    const Viewport v = engine.viewport();
    ASSERT_EQ(v.x, 0);
    // The centre lines of a document 384 wide and 100 high are x = 192 and y = 50. Only their even
    // dots are black, which makes the guides dotted.
    EXPECT_EQ(at(p, 192, 0), Dot::black);
    EXPECT_EQ(at(p, 192, 1), Dot::white);
    EXPECT_EQ(at(p, 0, 50 - v.y), Dot::black);
    EXPECT_EQ(at(p, 1, 50 - v.y), Dot::white);
    // No outline or handles while it moves.
    EXPECT_EQ(at(p, probe.sticker()->rect.left - 1, probe.sticker()->rect.top - 1), Dot::white);
}
