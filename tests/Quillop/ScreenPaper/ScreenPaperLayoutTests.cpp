// Where the hanging paper stands and what it shows: the zoom while the pointer rests on it, the buttons beside
// the print under the pointer, pulls of a long strip and the picture for each screen scale.
#include "ScreenPaperTesting.h"

using namespace quillop;

namespace {

class ScreenPaperLayoutTest : public test::ScreenPaperTest {
protected:
    // A screen with `room` points between the top of its visible frame and its bottom.
    static Screen screenWithRoom(double room, double scale = 2) {
        Screen screen = test::laptopScreen();
        screen.frame = {0, 0, 1512, room + 24};
        screen.visibleFrame = {0, 0, 1512, room};
        screen.scale = scale;
        return screen;
    }
    // A print whose strip is `points` tall unzoomed on a 2-pixel screen.
    static PrintJob stripOf(double points) { return test::printOf(int(points * 2) - 12 - 22); }
    void scroll(double delta) { paper->view()->onScroll(delta); }
};

using test::frame;

TEST_F(ScreenPaperLayoutTest, ThePaperZoomsOnlyAfterThePointerRestsOnIt) {
    hang(100);
    const ScreenRect atRest = paper->panel()->frame();

    hover(onThePaper());
    EXPECT_TRUE(paper->isInside());
    advance(0.2);
    leave();
    advance(1);
    EXPECT_FALSE(paper->zoomed()) << "a pointer that rested 0.2 s does not zoom the paper";
    EXPECT_EQ(paper->panel()->frame(), atRest);

    hover(onThePaper());
    advance(0.34);
    EXPECT_FALSE(paper->zoomed());
    advance(0.02);
    ASSERT_TRUE(paper->zoomed()) << "0.35 s of rest zooms the paper in";
    EXPECT_TRUE(paper->isZooming());
    // While the zoom runs the panel covers the old paper and the new.
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{756 - 236, 958 - 214, 472, 214}));
    EXPECT_FALSE(paper->buttonsBand()) << "no buttons during the zoom";

    advance(0.2 + frame);
    EXPECT_FALSE(paper->isZooming());
    EXPECT_TRUE(paper->zoomed()) << "the pointer still rests on the zoomed paper";
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{756 - 236, 958 - 214, 472, 214}));
    const Layer& layer = *paper->view()->paper();
    EXPECT_EQ(layer.bounds(), (CanvasRect{0, 0, 444, 170}));
    EXPECT_EQ(layer.presentation().position, (Vec2{236, 214}));
    EXPECT_EQ(paper->topRows(), 48);
    EXPECT_EQ(paper->shownPicture().size(), QSize(444, 170)) << "rendered again with the zoomed lead";

    // The buttons stand halfway between the paper's top and the print's top, centred on the paper.
    ASSERT_TRUE(paper->target());
    PaperButtons& buttons = paper->view()->buttons();
    EXPECT_TRUE(buttons.isShown);
    EXPECT_EQ(buttons.layer()->frame(), (CanvasRect{148, 176, 176, 28}));
    EXPECT_EQ(paper->buttonsBand(), (CanvasRect{148, 166, 176, 38}));
    // Over a button it lights up.
    hover({148 + 62 + 20, 190});
    EXPECT_EQ(buttons.highlighted, PaperButtons::Button::pin);

    leave();
    EXPECT_TRUE(paper->zoomed());
    nextTurn();
    EXPECT_FALSE(paper->zoomed()) << "leaving zooms the paper out at once";
    EXPECT_FALSE(paper->buttonsBand());
    advance(0.2 + frame);
    EXPECT_EQ(paper->panel()->frame(), atRest);
    EXPECT_EQ(paper->shownPicture().size(), QSize(444, 134));
}

// A strip longer than its screen is pulled up until its bottom stands 44 points above the screen's bottom; the
// panel then takes the whole room. A shorter one cannot be pulled.
TEST_F(ScreenPaperLayoutTest, TheWheelPullsALongStripNoFurtherThanItsEnd) {
    struct Case {
        double height;
        double scrolled;
        double pull;
        double panelHeight;
    };
    for (const Case& c : {Case{1500, -2000, 644, 900}, Case{1500, -100, 100, 900}, Case{800, -500, 0, 844}}) {
        SCOPED_TRACE(c.height);
        remake({screenWithRoom(900)});
        finish(*start(stripOf(c.height)));
        EXPECT_EQ(paper->view()->paper()->bounds().height, c.height);
        scroll(c.scrolled);
        EXPECT_EQ(paper->pull(), c.pull);
        EXPECT_EQ(paper->panel()->frame().height, c.panelHeight);
        EXPECT_EQ(paper->panel()->frame().maxY(), 900);
        // The paper's top stands the pull above the panel's top.
        EXPECT_EQ(paper->view()->paper()->position().y, c.panelHeight + c.pull);
        scroll(10000);
        EXPECT_EQ(paper->pull(), 0);
    }
}

TEST_F(ScreenPaperLayoutTest, APullDoublesWithTheZoomAndHalvesWithoutIt) {
    remake({screenWithRoom(900)});
    finish(*start(stripOf(1500)));
    scroll(-100);
    ASSERT_EQ(paper->pull(), 100);
    hover({paper->view()->paper()->position().x, 500});
    advance(0.35 + frame);
    ASSERT_TRUE(paper->zoomed());
    EXPECT_EQ(paper->pull(), 200);
    advance(0.2 + frame);
    leave();
    nextTurn();
    EXPECT_FALSE(paper->zoomed());
    EXPECT_EQ(paper->pull(), 100);
}

// One pixel a dot or more shows the full picture, magnified without smoothing; less shows it halved.
TEST_F(ScreenPaperLayoutTest, EachScreenScaleShowsThePictureItCalls) {
    struct Case {
        double scale;
        bool zoomed;
        QSize shown;
    };
    for (const Case& c : {Case{1, false, {222, 67}}, Case{1, true, {444, 170}}, Case{2, false, {444, 134}},
                          Case{2, true, {444, 170}}}) {
        SCOPED_TRACE(testing::Message() << c.scale << (c.zoomed ? " zoomed" : ""));
        remake({screenWithRoom(958, c.scale)});
        hang(100);
        if (c.zoomed) {
            hover(onThePaper());
            advance(0.6);
            ASSERT_TRUE(paper->zoomed());
        }
        EXPECT_EQ(paper->shownPicture().size(), c.shown);
        EXPECT_EQ(paper->view()->paper()->contents().cacheKey(), paper->shownPicture().cacheKey());
        EXPECT_EQ(paper->view()->paper()->contentsScale(), c.scale);
        EXPECT_EQ(paper->view()->paper()->magnificationFilter(), LayerFilter::nearest);
    }
}

// Points above the paper belong to the newest print, points below it to the oldest.
TEST_F(ScreenPaperLayoutTest, APointFindsThePrintUnderIt) {
    hang(100);
    hang(30);
    const Layer& layer = *paper->view()->paper();
    const double x = layer.position().x;
    const double top = layer.position().y;
    const double bottom = top - layer.bounds().height;
    struct Case {
        double y;
        int print;
    };
    // The newest print takes its lead, its 30 rows and the separator: 92 rows, 46 points.
    for (const Case& c : {Case{top + 30, 0}, Case{top - 1, 0}, Case{top - 45.5, 0}, Case{top - 46.5, 1},
                          Case{bottom + 1, 1}, Case{bottom - 30, 1}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(paper->printIndex({x, c.y}), c.print);
    }
}

} // namespace
