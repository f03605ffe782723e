/*
 * Checks the mapping between the screen and the document: scrolling, quarter turns, fat bits, and
 * where the pen may land. Each test builds a View, an engine with a document of chosen size, scale
 * and view height, then turns, scrolls or zooms it and compares viewports and points with worked
 * numbers. Turning can move the scroll position, so tests that need a certain position scroll
 * after they turn. In a view turned sideways the screen's width shows document rows and its height
 * shows columns.
 */
#include "Paint/EngineProbe.h"
#include "Paint/PaintEngine.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// An engine showing a paper document of the given size at the given scale and view height.
struct View {
    // Declared before the probe, which is built from it.
    PaintEngine e;
    PaintEngineProbe p{e};
    View(std::int64_t width, std::int64_t height, std::int64_t scale = 1, std::int64_t viewHeight = 240) {
        p.setDoc(Bitmap(width, height), scale);
        e.setViewHeight(viewHeight);
    }
};

} // namespace

TEST(PaintEngineView, ViewHeightHasAFloorAndANoOp) {
    View v(384, 280);
    // Heights below 64 are raised to 64, so asking for 64 afterwards changes nothing and must not
    // raise the version.
    v.e.setViewHeight(10);
    EXPECT_EQ(v.p.viewHeight(), 64);
    const std::int64_t version = v.e.version();
    v.e.setViewHeight(64);
    EXPECT_EQ(v.e.version(), version);
}

TEST(PaintEngineView, ScrollLimits) {
    struct Case {
        std::int64_t width, height, scale, viewHeight, turn, maxScrollY;
    };
    // The limit is the document's rows plus the overscroll, less the rows shown, and 0 when
    // everything fits. In the last case a scale of 4 shows 100 rows and allows 8 of overscroll:
    // 2000 + 8 - 100 = 1908.
    const Case cases[]{
        {384, 280, 1, 240, 0, 72},  // 32 screen dots of overscroll
        {384, 200, 1, 240, 0, 0},   // the whole document fits
        {128, 200, 3, 240, 0, 131}, // 80 rows shown, ceil(32 / 3) = 11 rows of overscroll
        {384, 500, 1, 240, 1, 148}, // a turned view shows 384 rows
        {96, 2000, 4, 400, 0, 1908},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        View v(c.width, c.height, c.scale, c.viewHeight);
        v.e.rotateView(c.turn);
        EXPECT_EQ(v.e.maxScrollY(), c.maxScrollY);
        // A target far past the end must land exactly on the limit.
        v.e.scrollTo(std::nullopt, 1e9);
        EXPECT_EQ(v.e.scrollY(), c.maxScrollY);
    }
    View v(384, 280);
    // Fractions go to the nearest row, with halves going up.
    v.e.scrollTo(std::nullopt, 10.5);
    EXPECT_EQ(v.e.scrollY(), 11);
    v.e.scrollTo(std::nullopt, 10.49);
    EXPECT_EQ(v.e.scrollY(), 10);
    v.e.scrollTo(std::nullopt, -3);
    EXPECT_EQ(v.e.scrollY(), 0);
    v.e.scrollTo(50, 0); // the whole width is shown: no horizontal scroll
    EXPECT_EQ(v.p.scrollX(), 0);
}

TEST(PaintEngineView, DocumentPointsPerTurn) {
    // Scale 2, scrolled to row 30: viewport (0, 30, 192, 120) unturned; turned, 120 columns and 192 rows.
    struct Case {
        std::int64_t turn;
        double x, y;
        Point expected;
    };
    // Screen distances are divided by the scale and rounded down, so (9, 5) is 4 across and 2
    // down. Turned once, across runs up the rows and down runs along the columns: column 2, row 30
    // + 191 - 4 = 217. Rounding down also sends -1 to -1 and not to 0.
    const Case cases[]{
        {0, 0, 0, {0, 30}},           {0, 9, 5, {4, 32}},    {1, 0, 0, {0, 30 + 191}},
        {1, 9, 5, {2, 30 + 191 - 4}}, {2, 0, 0, {191, 149}}, {2, 9, 5, {187, 147}},
        {3, 0, 0, {119, 30}},         {3, 9, 5, {117, 34}},  {0, -1, -1, {-1, 29}}, // outside the view: not clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " at " << c.x << ", " << c.y);
        View v(192, 1000, 2);
        v.e.rotateView(c.turn);
        // Has to follow the turn, which sets a scroll position of its own.
        v.e.scrollTo(0, 30);
        const Viewport port = v.e.viewport();
        EXPECT_EQ(port.y, 30);
        EXPECT_EQ(port.zoom, 2);
        EXPECT_EQ(v.e.docPoint(c.x, c.y), c.expected);
    }
}

TEST(PaintEngineView, FatBitsWindowAndSteps) {
    View v(384, 280);
    v.p.setFatCenter({100, 100});
    v.e.toggleFat();
    // At zoom 8 the 384 by 240 view holds 48 by 30 dots, centred on (100, 100): 100 - 24 = 76 and
    // 100 - 15 = 85.
    EXPECT_EQ(v.e.viewport(), (Viewport{76, 85, 48, 30, 8}));
    // The window stops flush with the document, at 384 - 48 = 336 and 280 - 30 = 250, without the
    // overscroll of the normal view.
    v.e.setFatOrigin(400, 400);
    EXPECT_EQ(v.p.fatOrigin(), (Point{336, 250}));
    v.e.setFatOrigin(-5, -5);
    EXPECT_EQ(v.p.fatOrigin(), (Point{0, 0}));
    EXPECT_EQ(v.e.viewSizes(), (ViewSizes{384, 240, 384, 240}));
    // Turned, the window is 30 columns by 48 rows and lies on its side.
    v.e.rotateView(1);
    EXPECT_EQ(v.e.viewport(), (Viewport{0, 0, 30, 48, 8}));
    EXPECT_EQ(v.e.viewSizes(), (ViewSizes{384, 240, 384, 240}));
    // A step is eight screen dots, rounded to the nearest with halves away from zero: -20 / 8 =
    // -2.5 gives -3. Any movement other than 0 gives at least one step, so a slow scroll isn't
    // lost.
    for (const auto& [d, step] :
         std::vector<std::pair<double, std::int64_t>>{{0, 0}, {3, 1}, {4, 1}, {12, 2}, {-20, -3}, {-0.5, -1}, {64, 8}})
        EXPECT_EQ(PaintEngine::fatStep(d), step) << d;
    // Scrolling in fat bits moves the window by fat steps in document directions.
    v.e.rotateView(-1);
    v.e.setFatOrigin(100, 100);
    v.e.scrollBy(12, -20);
    // 12 gives two steps and -20 gives minus three, so (100, 100) becomes (102, 97).
    EXPECT_EQ(v.p.fatOrigin(), (Point{102, 97}));
}

TEST(PaintEngineView, FatBitsOpenAtTheLastPressAndCloseWhereTheyWere) {
    View v(384, 1000);
    v.e.scrollTo(std::nullopt, 300);
    v.p.setFatCenter({200, 420});
    v.e.toggleFat();
    EXPECT_EQ(v.p.fatOrigin(), (Point{176, 405}));
    EXPECT_TRUE(v.e.fat());
    v.e.toggleFat();
    EXPECT_FALSE(v.e.fat());
    // Moving into fat bits must leave the normal scroll position untouched, although the window
    // opened elsewhere.
    EXPECT_EQ(v.e.scrollY(), 300);
    EXPECT_EQ(v.e.viewport(), (Viewport{0, 300, 384, 240, 1}));
}

TEST(PaintEngineView, TurningRestartsAtTheEdgeShownOnTop) {
    View v(384, 1000);
    v.e.rotateView(-1);
    EXPECT_EQ(v.e.turn(), 3);
    // Turned this way the document's right edge is on top, so the view begins at the last 240
    // columns. The turn the other way starts at column 0.
    EXPECT_EQ(v.p.scrollX(), 384 - 240);
    EXPECT_EQ(v.e.visibleColumns(), 240);
    EXPECT_EQ(v.e.visibleRows(), 384);
    v.e.rotateView(1);
    EXPECT_EQ(v.e.turn(), 0);
    EXPECT_EQ(v.p.scrollX(), 0);
    v.e.rotateView(1);
    EXPECT_EQ(v.p.scrollX(), 0);
    v.e.scrollBy(-50, 0); // turn 1: a leftward movement on screen goes right in the document
    EXPECT_EQ(v.p.scrollX(), 0);
    // With one turn, down on the screen is right in the document, so the columns scroll.
    v.e.scrollBy(0, 30);
    EXPECT_EQ(v.p.scrollX(), 30);
}

TEST(PaintEngineView, WheelInATurnedViewScrollsRowsWhenTheWidthFits) {
    View v(384, 1000, 1, 400);
    // Turned, the view has room for 400 columns and the document has 384, so there is nothing to
    // scroll sideways.
    v.e.rotateView(1);
    v.e.scrollTo(0, 50);
    v.e.scrollBy(0, 10);
    // The wheel falls back to the rows, which run upwards across this view, so 10 is taken off: 50
    // - 10 = 40.
    EXPECT_EQ(v.e.scrollY(), 40);
    EXPECT_EQ(v.p.scrollX(), 0);
    // Unturned, the same wheel scrolls down.
    v.e.rotateView(-1);
    v.e.scrollBy(0, 10);
    EXPECT_EQ(v.e.scrollY(), 50);
}

TEST(PaintEngineView, RowEdges) {
    View v(384, 1000);
    v.e.scrollTo(std::nullopt, 100);
    struct Case {
        std::int64_t turn;
        RowEdge edge;
    };
    // Row 150 lies 50 rows into the view; the turned views show 384 rows, the others 240.
    const Case cases[]{{0, {false, 50, 1}}, {1, {true, 334, -1}}, {2, {false, 190, -1}}, {3, {true, 50, 1}}};
    // The flag tells that the edge is measured across the screen and not down it. Where rows run
    // backwards the distance is taken from the far side, 384 - 50 = 334 or 240 - 50 = 190, and the
    // sign is -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        // rotateView turns by a difference, so the current turn is subtracted to reach the one
        // wanted.
        v.e.rotateView(c.turn - v.e.turn());
        v.e.scrollTo(0, 100);
        EXPECT_EQ(v.e.rowEdge(150), c.edge);
    }
    v.e.rotateView(-v.e.turn());
    // Without a row the edge is the document's end: 1000 - 100 = 900, not limited to the 240 rows
    // shown.
    EXPECT_EQ(v.e.rowEdge(std::nullopt), (RowEdge{false, 900, 1}));
}

TEST(PaintEngineView, PenPointsSnapAndStayInside) {
    View v(384, 1000);
    v.e.setTool(Tool::line);
    v.e.toggleGrid();
    // The line tool snaps to the nearest multiple of 8, halves going up: 11 gives 8 and 12 gives
    // 16. The brush ignores the grid.
    EXPECT_EQ(v.e.placePoint(11, 12, 1, false), (Point{8, 16}));
    v.e.setTool(Tool::brush);
    EXPECT_EQ(v.e.placePoint(11, 12, 1, false), (Point{11, 12}));
    EXPECT_EQ(v.e.placePoint(0, 0, 5, false), (Point{2, 2}));
    // A pen of 5 reaches two dots each way, so its centre stays two dots inside the last visible
    // dot: 383 - 2 and 239 - 2.
    EXPECT_EQ(v.e.placePoint(500, 500, 5, false), (Point{381, 237}));
    v.e.setLine(4, true);
    // With the last argument true the line width of 4 sets the margin in place of the pen size 1,
    // so x stops at 2.
    EXPECT_EQ(v.e.placePoint(-9, 3, 1, true), (Point{2, 3}));
}

TEST(PaintEngineView, VisibleRectStopsAtTheDocument) {
    View v(384, 280);
    v.e.scrollTo(std::nullopt, 72);
    EXPECT_EQ(v.e.viewport(), (Viewport{0, 72, 384, 240, 1}));
    // Overscroll lets the viewport run to row 312, but the visible part ends with the document at
    // 280.
    EXPECT_EQ(v.e.visibleRect(), (Rect{0, 72, 384, 280}));
}
