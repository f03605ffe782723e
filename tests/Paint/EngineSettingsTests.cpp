/*
 * Checks the engine's settings: the starting values, the tools and their double clicks, patterns,
 * text style and typing. A setter is expected to raise the version by one and then call onChange
 * before onRedraw, whether or not anyone listens. Settings can also reach into an item being
 * edited, and the tests separate the cases that make an undo step from those that change only the
 * setting. Inner fields such as the previous tool are read, and edited items planted, through the
 * probe.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/DefaultPatterns.h"
#include "Paint/EditorOps.h"
#include "Paint/EngineProbe.h"
#include "Paint/PaintEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace quillop;

namespace {

// Records the order of the two callbacks.
struct Calls {
    std::string log;
    // The callbacks keep a pointer to this object, so it must stay where it is for as long as the
    // engine may notify.
    void watch(PaintEngine& e) {
        e.onChange = [this] { log += "c"; };
        e.onRedraw = [this] { log += "r"; };
    }
};

TextBlock box(std::vector<std::string> lines) {
    TextBlock t;
    t.id = 99;
    t.words.lines = std::move(lines);
    return t;
}

TextStyleChange sized(std::int64_t size) {
    TextStyleChange change;
    // Only the size is set here. A caller can add more fields to the same change, as the setter
    // test does with bold.
    change.size = size;
    return change;
}

Sticker sticker(StickerKind kind) {
    Sticker s;
    s.id = 1;
    s.kind = kind;
    s.rect = {0, 0, 40, 40};
    return s;
}

} // namespace

TEST(PaintEngineState, NewEngine) {
    PaintEngine e;
    PaintEngineProbe p{e};
    // A new engine has a blank document of 280 rows, which is more than the 240 rows it shows.
    EXPECT_EQ(e.doc(), Bitmap(384, 280));
    EXPECT_EQ(e.name(), "untitled");
    EXPECT_EQ(e.scale(), 1);
    EXPECT_EQ(e.tool(), Tool::brush);
    EXPECT_EQ(p.prevTool(), Tool::brush);
    EXPECT_EQ(e.brush(), 7);
    EXPECT_EQ(e.lineSize(), 1);
    EXPECT_TRUE(e.border());
    EXPECT_FALSE(e.grid());
    EXPECT_EQ(p.viewHeight(), 240);
    EXPECT_EQ(e.version(), 0);
    EXPECT_EQ(e.patterns(), defaultPatterns());
    EXPECT_EQ(e.textStyle(), TextStyle{});
    EXPECT_TRUE(e.windowOpen());
    EXPECT_FALSE(e.dirty());
    EXPECT_FALSE(e.canUndo() || e.canRedo() || e.canPaste() || e.hasFloatingItem());
}

TEST(PaintEngineState, EachSetterNotifiesOnceChangeBeforeRedraw) {
    const std::vector<std::pair<const char*, std::function<void(PaintEngine&)>>> setters{
        {"setBrush", [](PaintEngine& e) { e.setBrush(3); }},
        {"setLine", [](PaintEngine& e) { e.setLine(4, false); }},
        {"setMirrors",
         [](PaintEngine& e) {
             e.setMirrors({true, false, false, false});
         }},
        {"toggleGrid", [](PaintEngine& e) { e.toggleGrid(); }},
        {"editPattern", [](PaintEngine& e) { e.editPattern(2, Pattern::black()); }},
        {"setPattern", [](PaintEngine& e) { e.setPattern(5); }},
        {"applyTextStyle", [](PaintEngine& e) { e.applyTextStyle(sized(24)); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        PaintEngine e;
        Calls calls;
        calls.watch(e);
        set(e);
        EXPECT_EQ(e.version(), 1);
        // Exactly one pair, in this order: a setter that notified twice, or redrew first, would
        // leave a different log.
        EXPECT_EQ(calls.log, "cr");
        // This engine has no callbacks. Calling an empty std::function throws, so the engine has
        // to test for them first, and the version must still go up.
        PaintEngine quiet;
        set(quiet);
        EXPECT_EQ(quiet.version(), 1);
    }
    PaintEngine e;
    e.setLine(4, false);
    e.setMirrors({true, false, false, true});
    TextStyleChange change = sized(24);
    change.bold = true;
    e.applyTextStyle(change);
    EXPECT_EQ(e.lineSize(), 4);
    EXPECT_FALSE(e.border());
    // Mirrors and line settings have more than one part, so these checks make sure that each part
    // lands in its own place.
    EXPECT_EQ(e.mirrors(), (Mirrors{true, false, false, true}));
    EXPECT_EQ(e.textStyle().size, 24);
    EXPECT_TRUE(e.textStyle().face.bold);
}

TEST(PaintEngineState, EraserDoesNotBecomeThePreviousTool) {
    PaintEngine e;
    PaintEngineProbe p{e};
    e.setTool(Tool::eraser);
    EXPECT_EQ(p.prevTool(), Tool::brush);
    e.setTool(Tool::line);
    // Leaving the eraser keeps brush as the previous tool, because an eraser isn't recorded as
    // one. Leaving line for oval then records line as usual.
    EXPECT_EQ(p.prevTool(), Tool::brush);
    e.setTool(Tool::oval);
    EXPECT_EQ(p.prevTool(), Tool::line);
}

TEST(PaintEngineState, DoubleClickedSelectSelectsTheView) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.setDoc(Bitmap(384, 320));
    e.scrollTo(std::nullopt, 90);
    e.setTool(Tool::select, 2);
    ASSERT_TRUE(e.hasRectSelection());
    // Scrolled to 90, a view of 240 rows would end at 330, but the document stops at 320 and the
    // selection with it.
    EXPECT_EQ(p.selection()->rect, (Rect{0, 90, 384, 320}));
    // The double click only marks the view; nothing is lifted yet.
    EXPECT_FALSE(p.selection()->image);
    // A single click only chooses the tool (and ends the selection).
    e.setTool(Tool::select, 1);
    EXPECT_FALSE(e.hasSelection());
}

TEST(PaintEngineState, DoubleClickedEraserClearsTheViewAndUndoes) {
    PaintEngine e;
    PaintEngineProbe p{e};
    Bitmap ink(384, 600);
    std::fill(ink.mutableBits().begin(), ink.mutableBits().end(), 1);
    p.setDoc(ink);
    e.scrollTo(std::nullopt, 100);
    e.setTool(Tool::line);
    e.setTool(Tool::eraser, 2);
    // A double click uses the eraser once and goes back to the tool held before it.
    EXPECT_EQ(e.tool(), Tool::line);
    EXPECT_TRUE(e.dirty());
    EXPECT_EQ(e.doc().inkBounds(), (Rect{0, 0, 384, 600}));
    // The view shows rows 100 to 339, and exactly those are cleared. The dots at rows 99 and 340
    // below guard both edges, and the bounds above show that the ink outside is still there.
    EXPECT_EQ(e.doc().cropped({0, 100, 384, 340}), Bitmap(384, 240));
    EXPECT_EQ(e.doc().dot(0, 99), 1);
    EXPECT_EQ(e.doc().dot(383, 340), 1);
    e.undo();
    EXPECT_EQ(e.doc(), ink);
}

TEST(PaintEngineState, DoubleClickedPencilTogglesFatBits) {
    PaintEngine e;
    e.setTool(Tool::pencil, 2);
    EXPECT_TRUE(e.fat());
    // The same double click leads in and out, so the second one must not be taken as choosing a
    // tool already held.
    e.setTool(Tool::pencil, 2);
    EXPECT_FALSE(e.fat());
}

TEST(PaintEngineState, PatternChoiceFillsAnEditedStickerWithItsOwnFill) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.sticker() = sticker(StickerKind::star);
    e.setPattern(4);
    EXPECT_EQ(e.patIndex(), 4);
    // A sticker without a fill of its own stays without one. Only the current pattern changes, and
    // that needs no undo step.
    EXPECT_EQ(p.sticker()->fill, std::nullopt);
    EXPECT_FALSE(e.canUndo());
    p.sticker()->fill = Pattern::white();
    e.setPattern(3);
    // Once the sticker has a fill, choosing a pattern replaces it. That alters the drawing, so it
    // can be undone and counts as unsaved.
    EXPECT_EQ(p.sticker()->fill, e.patterns()[3]);
    EXPECT_TRUE(e.canUndo());
    EXPECT_TRUE(e.dirty());
}

TEST(PaintEngineState, TextStyleRestylesTheEditedBox) {
    PaintEngine e;
    PaintEngineProbe p{e};
    p.text() = box({""});
    e.applyTextStyle(sized(18));
    EXPECT_EQ(p.text()->words.style.size, 18);
    // An empty box shows nothing, so restyling it changes the style for what is typed next but
    // neither makes a step nor dirties the document.
    EXPECT_FALSE(e.canUndo());
    EXPECT_FALSE(e.dirty());
    // The first line is empty but the second isn't, so the box as a whole counts as having text.
    p.text() = box({"", "hi"});
    TextStyleChange italic;
    italic.italic = true;
    e.applyTextStyle(italic);
    EXPECT_TRUE(p.text()->words.style.face.italic);
    EXPECT_TRUE(e.canUndo());
    EXPECT_TRUE(e.dirty());
}

TEST(PaintEngineState, TypingTargets) {
    PaintEngine e;
    PaintEngineProbe p{e};
    // Typing needs a target: an open text box, or an edited sticker of a kind that takes words. A
    // star is floating but takes none.
    EXPECT_FALSE(e.acceptsTyping());
    p.sticker() = sticker(StickerKind::star);
    EXPECT_FALSE(e.acceptsTyping());
    EXPECT_TRUE(e.hasFloatingItem());
    p.sticker()->kind = StickerKind::bubble;
    EXPECT_TRUE(e.acceptsTyping());
    // A tool change puts the sticker down and drops an empty text box.
    p.text() = box({""});
    // Both items are open at this point, so one tool change has to end them both.
    e.setTool(Tool::fill);
    EXPECT_EQ(p.stickers().size(), 1u);
    EXPECT_TRUE(p.texts().empty());
    EXPECT_FALSE(e.isEditingText() || e.isEditingSticker());
}

TEST(PaintEngineState, PickedPatternIsTheNearestBlockAsTheViewShowsIt) {
    PaintEngine e;
    PaintEngineProbe p{e};
    // Dots at (16, 0) and (17, 1) of the block whose top-left is (16, 0).
    p.doc().setDot(16, 0, 1);
    p.doc().setDot(17, 1, 1);
    // The point is rounded to the nearest corner on the 8-dot grid: (13 + 4) & ~7 = 16 and (3 + 4)
    // & ~7 = 0. Rounding down would have picked the block at (8, 0).
    const Pattern picked = e.pickPattern(13, 3);
    // The highest bit is the leftmost column, so column 0 of the first row is 0x80 and column 1 of
    // the second is 0x40.
    EXPECT_EQ(picked.rows, (std::array<std::uint8_t, 8>{0x80, 0x40, 0, 0, 0, 0, 0, 0}));
    e.rotateView(1);
    const Point under = e.docPoint(20, 200);
    // In a turned view the block is turned to look as it does on screen, and the view pattern turns back.
    Pattern block = Pattern(std::array<std::uint8_t, 8>{});
    // Builds the expected block by hand in document orientation, with the same rounding applied to
    // the document point under (20, 200).
    for (std::int64_t r = 0; r < 8; ++r)
        for (std::int64_t c = 0; c < 8; ++c)
            if (e.doc().dot(((under.x + 4) & ~7) + c, ((under.y + 4) & ~7) + r))
                block.rows[std::size_t(r)] |= std::uint8_t(0x80 >> c);
    EXPECT_EQ(e.pickPattern(20, 200), rotatedPattern(block, 1));
    e.editPattern(0, e.pickPattern(20, 200));
    e.setPattern(0);
    // Picking turned the block once for the screen, and viewPattern turns it back. Drawing with a
    // picked pattern therefore gives the document the same dots as the block it came from.
    EXPECT_EQ(e.viewPattern(), block);
}

TEST(PaintEngineState, FinishingAPolygonDrawsTheClosingEdgeAsOneStep) {
    PaintEngine e;
    PaintEngineProbe p{e};
    Polygon polygon{false, {{10, 10}, {20, 10}, {20, 20}}, e.doc(), {20, 20}};
    p.polygon() = polygon;
    // With false the polygon is dropped without its closing edge.
    e.finishPolygon(false);
    EXPECT_FALSE(p.polygon());
    EXPECT_FALSE(e.canUndo()); // nothing changed: no step
    p.polygon() = polygon;
    e.finishPolygon(true);
    // The closing edge runs from the last point (20, 20) back to the first (10, 10). The bounds
    // end at 21 because right and bottom are exclusive.
    EXPECT_EQ(e.doc().inkBounds(), (Rect{10, 10, 21, 21}));
    EXPECT_EQ(e.doc().dot(15, 15), 1); // on the closing diagonal
    // One step in all: the edge makes a single one, and the dropped polygon before it added none.
    EXPECT_EQ(p.past().size(), 1u);
    EXPECT_TRUE(e.dirty());
}
