/*
 * Checks the path of a selection from marked area to lifted image and back into the document. A
 * selection without an image only marks dots; commands such as invert or rotate lift them into an
 * image, and committing writes that image down. Copy and paste carry images through a clipboard
 * that can be shared between engines, and they allow for the turn of the view. Most tests plant a
 * selection through the probe, run one or two commands, and compare small pictures in which # is
 * ink.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/EngineProbe.h"
#include "Paint/PaintEngine.h"
#include "Paint/SelectionOps.h"

#include <gtest/gtest.h>

using namespace quillop;
using quillop::test::bitmapOf;
using quillop::test::picture;

namespace {

// A host clipboard that counts what the engine puts on it.
struct FakeClipboard final : PaintClipboard {
    // Empty until the first setPicture, which is why canPaste starts out false in the test that
    // shares it.
    std::optional<ClipboardPicture> held;
    int puts = 0;
    std::optional<ClipboardPicture> picture() const override { return held; }
    void setPicture(ClipboardPicture p) override {
        held = std::move(p);
        ++puts;
    }
};

Selection rectSelection(Rect rect) {
    // No image and no mask: the area is marked but its dots are still in the document.
    return Selection{Selection::Kind::rect, rect, std::nullopt, std::nullopt};
}

// A lasso over the rect whose mask is the given picture.
Selection lassoSelection(Rect rect, Bitmap mask) {
    // The mask has the size of the rect and is addressed from its top-left corner, not in document
    // coordinates.
    return Selection{Selection::Kind::lasso, rect, std::nullopt, std::move(mask)};
}

} // namespace

TEST(PaintEngineSelection, CopyPastTheRightEdgeIsPaperThere) {
    PaintEngine e;
    PaintEngineProbe p{e};
    Bitmap doc(192, 100);
    std::fill(doc.mutableBits().begin(), doc.mutableBits().end(), 1);
    p.setDoc(doc, 2);
    p.selection() = rectSelection({180, 0, 200, 10});
    e.copy();
    const Bitmap image = *e.clipboardImage();
    EXPECT_EQ(image.width(), 20);
    EXPECT_EQ(image.height(), 10);
    // The selection begins at 180 in a document 192 wide, so only 192 - 180 = 12 of its 20 columns
    // hold ink.
    EXPECT_EQ(image.inkBounds(), (Rect{0, 0, 12, 10}));
    EXPECT_EQ(e.doc(), doc); // copy changes neither the document nor the selection
    // A missing image means that copying read the dots without lifting them.
    EXPECT_FALSE(p.selection()->image);
}

TEST(PaintEngineSelection, CopyInATurnedViewPastesUpright) {
    const Bitmap arrow = bitmapOf({"###", "#..", "..."});
    PaintEngine e;
    PaintEngineProbe p{e};
    p.doc().setDot(10, 10, 1);
    p.doc().setDot(11, 10, 1);
    p.doc().setDot(12, 10, 1);
    p.doc().setDot(10, 11, 1);
    p.selection() = rectSelection({10, 10, 13, 13});
    e.rotateView(1);
    e.copy();
    // The clipboard holds the image as the turned screen shows it. Pasting then takes out the turn
    // of whatever view is current, which is why the two pastes below differ.
    EXPECT_EQ(picture(*e.clipboardImage()), picture(arrow.turned(1)));
    // Pasted in the same view: the copied orientation in the document.
    e.paste();
    EXPECT_EQ(picture(*p.selection()->image), picture(arrow));
    // Pasted in an unturned view: as the turned view showed it, turned clockwise.
    e.rotateView(-1);
    e.paste();
    EXPECT_EQ(picture(*p.selection()->image), picture(arrow.turned(1)));
}

TEST(PaintEngineSelection, PastePlacement) {
    struct Case {
        const char* name;
        std::int64_t scale, docHeight, scrollY, width, height;
        Rect expected;
    };
    // The view is 240 rows high at scale 1. In the first case it shows rows 40 to 280, so a 50-row
    // image starts at 160 - 25 = 135 and a 100-dot one at (384 - 100) / 2 = 142. In the fourth
    // only rows 72 to 280 exist, with their middle at 176, giving 171. At scale 2 the view shows
    // 120 rows of a document 192 wide, giving 60 - 10 = 50 and (192 - 20) / 2 = 86.
    const Case cases[]{
        {"centred in the rows shown", 1, 500, 40, 100, 50, {142, 135, 242, 185}},
        {"wider than the document starts at its left", 1, 500, 0, 500, 10, {0, 115, 500, 125}},
        {"taller than the view starts at its top", 1, 500, 40, 10, 300, {187, 40, 197, 340}},
        {"the view reaching past the document's end", 1, 280, 72, 10, 10, {187, 171, 197, 181}},
        {"a narrower document at scale 2", 2, 200, 0, 20, 20, {86, 50, 106, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintEngine e;
        PaintEngineProbe p{e};
        p.setDoc(Bitmap(384 / c.scale, c.docHeight), c.scale);
        e.scrollTo(std::nullopt, double(c.scrollY));
        e.paste(Bitmap(c.width, c.height));
        ASSERT_TRUE(e.hasRectSelection());
        EXPECT_EQ(p.selection()->rect, c.expected);
        EXPECT_EQ(e.tool(), Tool::select);
        // Pasting counts as a change at once, before the image is committed.
        EXPECT_TRUE(e.dirty());
    }
}

TEST(PaintEngineSelection, PasteWithAMaskIsCutToItsInk) {
    PaintEngine e;
    PaintEngineProbe p{e};
    Bitmap image(30, 20), mask(30, 20);
    image.setDot(7, 4, 1);
    mask.setDot(7, 4, 1);
    e.setTool(Tool::lasso);
    e.setTool(Tool::fill);
    e.paste(image, mask);
    ASSERT_TRUE(e.hasSelection());
    EXPECT_EQ(p.selection()->kind, Selection::Kind::lasso);
    // The 30 × 20 image and its mask are both cut to the mask's single dot at (7, 4). They must be
    // cut alike, or the mask would no longer line up with the image.
    EXPECT_EQ(picture(*p.selection()->image), "#\n");
    EXPECT_EQ(picture(*p.selection()->mask), "#\n");
    EXPECT_EQ(e.tool(), Tool::lasso);
    // The clipboard gets the cut image too, not the one passed in.
    EXPECT_EQ(picture(*e.clipboardImage()), "#\n");
}

TEST(PaintEngineSelection, HostClipboardCarriesCopiesBetweenEngines) {
    auto shared = std::make_shared<FakeClipboard>();
    PaintEngine a, b;
    a.setClipboard(shared);
    b.setClipboard(shared);
    EXPECT_FALSE(b.canPaste());
    PaintEngineProbe pa{a}, pb{b};
    pa.doc().setDot(1, 1, 1);
    pa.selection() = rectSelection({0, 0, 4, 4});
    a.copy();
    EXPECT_EQ(shared->puts, 1);
    EXPECT_TRUE(b.canPaste());
    b.paste();
    EXPECT_EQ(pb.selection()->image->dot(1, 1), 1);
    b.paste(Bitmap(2, 2));
    // Pasting a given image also puts it on the clipboard. The plain paste before it only read, so
    // the count rises by one over both.
    EXPECT_EQ(shared->puts, 2);
}

TEST(PaintEngineSelection, DeleteErasesAMarkedAreaAndDropsALiftedImage) {
    PaintEngine e;
    PaintEngineProbe p{e};
    std::fill(p.doc().mutableBits().begin(), p.doc().mutableBits().end(), 1);
    p.selection() = lassoSelection({0, 0, 3, 2}, bitmapOf({"#..", "##."}));
    e.deleteSelection();
    // The mask covers (0, 0), (0, 1) and (1, 1), and only those turn to paper. The crop is one
    // column wider than the selection to show that its neighbours survive.
    EXPECT_EQ(picture(e.doc().cropped({0, 0, 4, 2})), ".###\n..##\n");
    EXPECT_FALSE(e.hasSelection());
    EXPECT_TRUE(e.canUndo());

    p.selection() = rectSelection({10, 10, 12, 12});
    e.invertSelection(); // lifts: the document under it is paper now
    const Bitmap afterLift = e.doc();
    e.deleteSelection();
    // The image had already left the document, so deleting drops the image and must not touch the
    // bitmap again.
    EXPECT_EQ(e.doc(), afterLift);
    EXPECT_EQ(e.doc().dot(10, 10), 0);
    e.undo();
    // The first undo takes back the delete and the second the lift, which returns the ink to the
    // document.
    e.undo();
    EXPECT_EQ(e.doc().dot(10, 10), 1);
}

TEST(PaintEngineSelection, InvertOfALassoChangesOnlyInside) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.doc().setDot(2, 0, 1); // outside the mask
    p.selection() = lassoSelection({0, 0, 3, 2}, bitmapOf({"#..", "##."}));
    e.invertSelection();
    EXPECT_EQ(picture(*p.selection()->image), "#..\n##.\n");
    // The dot lies in the selection's rect but outside its mask, so it is neither lifted nor
    // inverted and joins the result again at commit.
    EXPECT_EQ(e.doc().dot(2, 0), 1);
    e.commitSelection();
    EXPECT_EQ(picture(e.doc().cropped({0, 0, 3, 2})), "#.#\n##.\n");
}

TEST(PaintEngineSelection, RectOnlyCommandsLeaveALassoAlone) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.doc().setDot(0, 0, 1);
    p.selection() = lassoSelection({0, 0, 3, 2}, bitmapOf({"###", "###"}));
    // An unchanged version shows that the commands return before notifying anyone, not merely that
    // the dots look the same.
    const std::int64_t version = e.version();
    e.flipHorizontal();
    e.flipVertical();
    e.rotateSelection();
    e.traceEdges(false);
    EXPECT_EQ(e.version(), version);
    EXPECT_FALSE(p.selection()->image);
    EXPECT_FALSE(e.canUndo());
}

TEST(PaintEngineSelection, RotateTurnsAboutTheCentre) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.doc().setDot(20, 30, 1); // top-left of the 10 × 4 image
    p.selection() = rectSelection({20, 30, 30, 34});
    e.rotateSelection();
    // The 10 × 4 rect has its centre at (25, 32). Turned to 4 × 10 about that point, it starts at
    // 25 - 2 = 23 and 32 - 5 = 27.
    EXPECT_EQ(p.selection()->rect, (Rect{23, 27, 27, 37}));
    // A quarter turn counter-clockwise takes the top-left dot to the bottom-left.
    EXPECT_EQ(p.selection()->image->inkBounds(), (Rect{0, 9, 1, 10}));
}

TEST(PaintEngineSelection, FlipsFollowTheView) {
    const Bitmap image = bitmapOf({"##.", "..."});
    for (const std::int64_t turn : {0, 1}) {
        SCOPED_TRACE(turn);
        PaintEngine e;
        PaintEngineProbe p{e};
        p.doc().setDot(0, 0, 1);
        p.doc().setDot(1, 0, 1);
        e.rotateView(turn);
        p.selection() = rectSelection({0, 0, 3, 2});
        e.flipHorizontal();
        // In a view turned a quarter, left and right on screen are top and bottom in the document,
        // so the other flip has to be applied.
        EXPECT_EQ(*p.selection()->image, turn == 0 ? flippedLeftRight(image) : flippedTopBottom(image));
        e.flipVertical();
        // Both flips together make a half turn whichever comes first, so the result is the same in
        // either view.
        EXPECT_EQ(picture(*p.selection()->image), "...\n.##\n");
    }
}

TEST(PaintEngineSelection, TracedEdges) {
    const Bitmap dot = bitmapOf({".....", ".....", "..#..", ".....", "....."});
    EXPECT_EQ(picture(traceEdgeDots(dot, 2)), ".....\n.###.\n.#.#.\n.###.\n.....\n");
    // With thickness 3 the dot at (2, 2) marks rows and columns 1, 2 and 4, less itself. Row and
    // column 3 stay blank, so the outline of a single dot has gaps.
    EXPECT_EQ(picture(traceEdgeDots(dot, 3)), ".....\n.##.#\n.#..#\n.....\n.##.#\n");
    const Bitmap block = bitmapOf({"......", "..##..", "..##..", "......", "......"});
    // The block is two dots wide, so the marks of one dot fill the gaps left by the other and the
    // sides come out solid: one dot thick at the left, two at the right.
    EXPECT_EQ(picture(traceEdgeDots(block, 3)), ".#####\n.#..##\n.#..##\n.#####\n.#####\n");

    // In a turned view the thick sides lie right and below on screen.
    PaintEngine e;
    PaintEngineProbe p{e};
    p.doc().setDot(2, 2, 1);
    e.rotateView(1);
    p.selection() = rectSelection({0, 0, 5, 5});
    e.traceEdges(true);
    // Both sides are compared as seen on screen. A trace made in document orientation would put
    // its thick sides elsewhere once turned.
    EXPECT_EQ(picture(p.selection()->image->turned(1)), picture(traceEdgeDots(dot.turned(1), 3)));
}

TEST(PaintEngineSelection, FillLinesUpWithThePattern) {
    PaintEngine e;
    PaintEngineProbe p{e};
    e.editPattern(0, Pattern(std::array<std::uint8_t, 8>{0x80, 0, 0, 0, 0, 0, 0, 0}));
    e.setPattern(0);
    p.selection() = rectSelection({6, 6, 12, 12});
    e.fillSelection();
    e.commitSelection();
    // The pattern has one dot in each 8 × 8 tile, counted from the document's origin. Of those
    // only (8, 8) falls within 6 to 11; tiles counted from the selection's corner would have put
    // it at (6, 6).
    EXPECT_EQ(e.doc().inkBounds(), (Rect{8, 8, 9, 9}));
}

TEST(PaintEngineSelection, HitTest) {
    PaintEngine e;
    PaintEngineProbe p{e};
    EXPECT_FALSE(e.selectionContains(0, 0));
    p.selection() = rectSelection({10, 10, 20, 20});
    EXPECT_TRUE(e.selectionContains(10, 19));
    EXPECT_FALSE(e.selectionContains(20, 10));
    Bitmap mask(20, 20);
    for (std::int64_t y = 5; y < 15; ++y)
        for (std::int64_t x = 5; x < 15; ++x) mask.setDot(x, y, 1);
    p.selection() = lassoSelection({100, 100, 120, 120}, mask);
    // The mask's ink covers 105 to 114 in the document on both axes.
    EXPECT_TRUE(e.selectionContains(110, 110));
    EXPECT_TRUE(e.selectionContains(103, 110));  // two dots outside the ink edge
    EXPECT_FALSE(e.selectionContains(102, 110)); // three
    // Two dots away on both axes at once still hits, so the reach is a square and not a circle.
    EXPECT_TRUE(e.selectionContains(116, 116));
    EXPECT_FALSE(e.selectionContains(117, 110));
}

TEST(PaintEngineSelection, CommitWritesOnlyInsideTheDocument) {
    PaintEngine e;
    PaintEngineProbe p{e};
    Bitmap image(10, 10);
    std::fill(image.mutableBits().begin(), image.mutableBits().end(), 1);
    p.selection() = Selection{Selection::Kind::rect, {378, 275, 388, 285}, image, std::nullopt};
    const std::int64_t id = p.docID();
    e.commitSelection();
    // The image starts at (378, 275) in a 384 × 280 document, which leaves room for 6 columns and
    // 5 rows.
    EXPECT_EQ(e.doc().inkBounds(), (Rect{378, 275, 384, 280}));
    // Committing changes the bitmap, so the document must take a new id.
    EXPECT_NE(p.docID(), id);
    EXPECT_FALSE(e.hasSelection());
}

TEST(PaintEngineSelection, ToolChangesAndFatBitsCommitTheSelection) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.selection() = Selection{Selection::Kind::rect, {0, 0, 1, 1}, bitmapOf({"#"}), std::nullopt};
    e.toggleFat();
    EXPECT_EQ(e.doc().dot(0, 0), 1);
    p.selection() = Selection{Selection::Kind::rect, {1, 0, 2, 1}, bitmapOf({"#"}), std::nullopt};
    e.setTool(Tool::brush);
    EXPECT_EQ(e.doc().dot(1, 0), 1);
    EXPECT_FALSE(e.hasSelection());
}

TEST(PaintEngineSelection, CutCopiesThenDeletes) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.doc().setDot(5, 5, 1);
    p.selection() = rectSelection({4, 4, 7, 7});
    e.cut();
    EXPECT_EQ(e.doc().dot(5, 5), 0);
    // The selection starts at (4, 4), so the document's dot (5, 5) is (1, 1) in the image.
    EXPECT_EQ(e.clipboardImage()->dot(1, 1), 1);
    // Without a selection, delete ends an edited sticker as one step.
    Sticker s;
    s.id = 4;
    p.sticker() = s;
    e.deleteSelection();
    EXPECT_FALSE(e.isEditingSticker());
    e.undo();
    // Either form will do: the sticker may return under edit or as a placed one, as long as it
    // isn't lost.
    EXPECT_TRUE(e.isEditingSticker() || p.stickers().size() == 1u);
}
