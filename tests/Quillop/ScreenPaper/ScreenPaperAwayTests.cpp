// The paper leaving the screen and following it: every print thrown away at once, a print pinned off the strip,
// and displays that change or go while the paper hangs.
#include "ScreenPaperTesting.h"

using namespace quillop;

namespace {

class ScreenPaperAwayTest : public test::ScreenPaperTest {};

using test::frame;

TEST_F(ScreenPaperAwayTest, ThrowingEverythingAwayEmptiesTheStripAndHidesThePanelAfterTheSlide) {
    hang(100);
    hang(30);
    const Layer& layer = *paper->view()->paper();
    const double restingY = layer.position().y;
    paper->away();
    EXPECT_TRUE(paper->strip().isEmpty()) << "the strip empties at once";
    EXPECT_TRUE(paper->panel()->isVisible());
    advance(0.15);
    EXPECT_GT(layer.presentation().position.y, restingY) << "the paper flies up into the top edge";
    advance(0.14);
    EXPECT_TRUE(paper->panel()->isVisible());
    advance(0.01 + frame);
    EXPECT_FALSE(paper->panel()->isVisible()) << "the panel goes when the slide is over";
    EXPECT_TRUE(layer.contents().isNull());
}

TEST_F(ScreenPaperAwayTest, APrintThatComesDuringTheSlideKeepsThePanel) {
    hang(100);
    paper->away();
    advance(0.1);
    auto showing = start(test::printOf(40));
    // The strip was empty: the new print feeds all of it, 12 + 40 + 22 rows.
    EXPECT_DOUBLE_EQ(paper->view()->paper()->presentation().position.y - paper->view()->paper()->position().y,
                     74 * 0.5);
    finish(*showing);
    advance(0.5);
    EXPECT_TRUE(paper->panel()->isVisible());
    ASSERT_EQ(paper->strip().count(), 1);
    EXPECT_EQ(paper->strip().prints().front().job.rows.size(), 40u);
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{756 - 125, 958 - 81, 250, 81}));
}

TEST_F(ScreenPaperAwayTest, PinningTheOnlyPrintHidesThePaperAndHandsThePrintOn) {
    struct Pinned {
        PrintJob job;
        Date cameOut;
        std::optional<ScreenPoint> at;
        std::optional<Screen> screen;
    };
    std::vector<Pinned> pinned;
    paper->onPin = [&](PrintJob job, Date cameOut, std::optional<ScreenPoint> at, std::optional<Screen> screen) {
        pinned.push_back({std::move(job), cameOut, at, screen});
        return true;
    };
    hang(100);
    hang(30);
    const ScreenPaper::Hanging older = paper->strip().prints()[1];
    const ScreenPaper::Hanging newer = paper->strip().prints()[0];

    paper->pin(older);
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0].job, older.job);
    EXPECT_EQ(pinned[0].cameOut, older.cameOut);
    EXPECT_TRUE(paper->panel()->isVisible());
    EXPECT_EQ(paper->panel()->frame().height, (12 + 30 + 22) * 0.5 + 44) << "the paper closes up";

    paper->pin(newer);
    ASSERT_EQ(pinned.size(), 2u);
    EXPECT_FALSE(pinned[1].at) << "no drop point: the pins choose the place";
    EXPECT_EQ(pinned[1].screen, test::laptopScreen()) << "on the screen the paper hung on";
    EXPECT_FALSE(paper->panel()->isVisible());
    EXPECT_TRUE(paper->strip().isEmpty());

    paper->pin(newer);
    EXPECT_EQ(pinned.size(), 2u) << "a print no longer hanging is not pinned again";
}

// The paper keeps to its screen while that stays, with the screen's new measures, and moves to the main screen
// when its screen goes.
TEST_F(ScreenPaperAwayTest, ThePaperFollowsTheScreensAsTheyChange) {
    Screen wide = test::laptopScreen(2);
    wide.frame = {1512, 0, 1920, 1200};
    wide.visibleFrame = {1512, 0, 1920, 1200};
    wide.scale = 1;
    remake({wide, test::laptopScreen(1)});
    hang(100);
    ASSERT_EQ(paper->slot()->screen.id, 2u);
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{1512 + 960 - 125, 1200 - 111, 250, 111}));
    EXPECT_EQ(paper->shownPicture().size(), QSize(222, 67)) << "halved on one pixel a point";

    // The wide screen gets a bar at its top.
    wide.visibleFrame = {1512, 0, 1920, 1170};
    screens->change({wide, test::laptopScreen(1)});
    EXPECT_EQ(paper->slot()->screen.id, 2u);
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{1512 + 960 - 125, 1170 - 111, 250, 111}));

    // The wide screen goes: the paper moves to the laptop, whose two pixels a point show the full picture.
    screens->change({test::laptopScreen(1)});
    EXPECT_EQ(paper->slot()->screen.id, 1u);
    EXPECT_EQ(paper->panel()->frame(), (ScreenRect{756 - 125, 958 - 111, 250, 111}));
    EXPECT_EQ(paper->shownPicture().size(), QSize(444, 134));
    EXPECT_EQ(paper->view()->paper()->position(), (Vec2{125, 111}));

    // With nothing hanging a change leaves the paper's slot alone; the next print takes the main screen.
    paper->away();
    advance(0.3 + frame);
    screens->change({wide});
    EXPECT_EQ(paper->slot()->screen.id, 1u);
    hang(10);
    EXPECT_EQ(paper->slot()->screen.id, 2u);
}

} // namespace
