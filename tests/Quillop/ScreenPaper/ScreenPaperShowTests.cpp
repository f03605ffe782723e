// Prints feeding out of the top of the screen: how far and how long they feed, where the paper then hangs, two
// prints one after the other, and no screen at all.
#include "ScreenPaperTesting.h"

using namespace quillop;

namespace {

class ScreenPaperShowTest : public test::ScreenPaperTest {};

using test::frame;

TEST_F(ScreenPaperShowTest, TheFirstPrintFeedsOutUnderTheVisibleTopAndHangsThere) {
    auto showing = start(test::printOf(100));
    ASSERT_TRUE(paper->panel());
    EXPECT_TRUE(paper->panel()->isVisible());
    EXPECT_TRUE(paper->isFeeding());
    // 134 rows feed: the paper starts raised by 67 points, hidden above the panel's top edge.
    const Layer& layer = *paper->view()->paper();
    EXPECT_DOUBLE_EQ(layer.presentation().position.y, 111 + 67);

    const double took = finish(*showing);
    EXPECT_GE(took, 1.675 - 1e-9);
    EXPECT_LE(took, 1.675 + frame + 1e-9);
    EXPECT_FALSE(paper->isFeeding());
    // Not zoomed on a 2-pixel screen: 444 dots on 222 points, 134 rows on 67, the panel 14 points wider on each
    // side and 44 points below, its top on the visible frame's top, centred on the screen.
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{756 - 125, 958 - 111, 250, 111}));
    EXPECT_EQ(layer.bounds(), (CanvasRect{0, 0, 222, 67}));
    EXPECT_EQ(layer.position(), (Vec2{125, 111}));
    EXPECT_EQ(layer.presentation().position, (Vec2{125, 111}));
    EXPECT_EQ(paper->shownPicture().size(), QSize(444, 134)) << "one pixel a dot";
    EXPECT_EQ(paper->strip().count(), 1);
    EXPECT_EQ(paper->topRows(), 12);
}

// How long a print feeds, by what hangs already: 80 rows a second, from half a second to four.
TEST_F(ScreenPaperShowTest, FeedsTakeTheirLengthAtEightyRowsASecond) {
    struct Case {
        const char* name;
        Screen screen;
        int hanging; // rows of a print already hanging, 0 for none
        int rows;
        int fed;
        double seconds;
    };
    const Case cases[] = {
        {"first print", test::laptopScreen(), 0, 100, 134, 1.675},
        {"beside a camera housing", test::housingScreen(), 0, 100, 134, 1.675},
        {"second print", test::laptopScreen(), 100, 30, 80, 1},
        {"10 rows below others", test::laptopScreen(), 100, 10, 60, 0.75},
        {"20 rows alone", test::laptopScreen(), 0, 20, 54, 0.675},
        {"2 rows below others", test::laptopScreen(), 100, 2, 52, 0.65},
        {"3 rows alone, the shortest feed", test::laptopScreen(), 0, 3, 37, 0.5},
        {"1000 rows, the longest feed", test::laptopScreen(), 0, 1000, 1034, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remake({c.screen});
        if (c.hanging > 0) hang(c.hanging);

        auto showing = start(test::printOf(c.rows));
        const Layer& layer = *paper->view()->paper();
        EXPECT_DOUBLE_EQ(layer.presentation().position.y - layer.position().y, c.fed * 0.5);
        const double took = finish(*showing);
        EXPECT_GE(took, c.seconds - 1e-9);
        EXPECT_LE(took, c.seconds + frame + 1e-9);
    }
}

// The housing hides the paper's first rows: it hangs from the screen's top, 408 dots wide.
TEST_F(ScreenPaperShowTest, BesideACameraHousingThePaperHangsFromTheScreensTop) {
    remake({test::housingScreen()});
    hang(100);
    ASSERT_TRUE(paper->slot());
    EXPECT_EQ(paper->slot()->lead, 76);
    EXPECT_EQ(paper->strip().length(paper->topRows()), 198);
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{756 - 116, 982 - 143, 232, 143}));
    EXPECT_EQ(paper->shownPicture().size(), QSize(408, 198));
}

// A second print replaces the first one's feed: the first show returns then, and the paper feeds on, not
// zooming nor scrolling, until the second has fed out.
TEST_F(ScreenPaperShowTest, APrintThatComesDuringAFeedFeedsOnUntilTheLastOneEnds) {
    auto first = start(test::printOf(100));
    advance(0.5);
    EXPECT_FALSE(first->done());
    auto second = start(test::printOf(30));
    advance(frame);
    EXPECT_TRUE(first->done()) << "the first show returns when the second starts feeding";
    EXPECT_FALSE(second->done());
    EXPECT_TRUE(paper->isFeeding()) << "the second print still feeds";

    // Resting on the paper and scrolling do nothing while it feeds.
    hover(onThePaper());
    paper->view()->onScroll(-50);
    advance(0.5);
    EXPECT_FALSE(paper->zoomed());
    EXPECT_EQ(paper->pull(), 0);
    EXPECT_TRUE(paper->isFeeding());

    const double rest = finish(*second);
    // One second of feed from the second show on, half of which has passed.
    EXPECT_GE(rest, 0.5 - frame - 1e-9);
    EXPECT_LE(rest, 0.5 + 1e-9);
    EXPECT_FALSE(paper->isFeeding());
    EXPECT_EQ(paper->strip().count(), 2);
    EXPECT_EQ(paper->strip().prints().front().job.rows.size(), 30u) << "the newest print hangs first";
}

TEST_F(ScreenPaperShowTest, WithNoScreenAShowReturnsAtOnceAndHangsNothing) {
    screens->screens.clear();
    auto showing = start(test::printOf(100));
    EXPECT_TRUE(showing->done());
    EXPECT_TRUE(paper->strip().isEmpty());
    EXPECT_FALSE(paper->panel());
    EXPECT_FALSE(paper->slot());
}

} // namespace
