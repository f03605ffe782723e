/*
 * Drives the paper with presses, drags and releases through the view's own handlers and checks
 * what each gesture does: a pull that springs back, a push that throws everything away, and clicks
 * or holds on the shred button. Time moves only by advance(), while choices from the style menu
 * also need a turn of Qt's event loop. The fixture swaps three throw animations for callbacks that
 * count their calls, so a test can tell that a throw began without running it.
 */
#include "Quillop/ScreenPaper/ScreenPaperTesting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace quillop::test {
namespace {

class ScreenPaperGesturesTest : public ScreenPaperTest {
protected:
    // Each callback counts the throw, keeps its done function and returns a non-null handle.
    // Nothing here calls done, so a throw that has begun stays unfinished. Shredding has no
    // callback here, so these counters would not show it.
    ScreenPaperGesturesTest() {
        paper->throwDrivers.fire = [this](const ThrowDrivers::Sheet&, ThrowDrivers::Done done, RandomSource&) {
            ++fires;
            ends.push_back(std::move(done));
            return ThrowDrivers::Running(std::make_shared<int>(0));
        };
        paper->throwDrivers.plane = [this](const ThrowDrivers::Sheet&, Vec2, ThrowDrivers::Done done, RandomSource&) {
            ++planes;
            ends.push_back(std::move(done));
            return ThrowDrivers::Running(std::make_shared<int>(0));
        };
        paper->throwDrivers.toss = [this](const ThrowDrivers::Sheet&, double, ThrowDrivers::Done done, RandomSource&) {
            ++tosses;
            ends.push_back(std::move(done));
            return ThrowDrivers::Running(std::make_shared<int>(0));
        };
    }

    double paperY() const { return paper->view()->paper()->position().y; }
    // The pointer rests on the paper until it zooms and the buttons show beside the print under it.
    void showButtons() {
        hover(onThePaper());
        // Covers the 0.35 s of rest before the zoom and the 0.2 s the zoom takes; the buttons stay
        // away until it is over.
        advance(1);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(paper->view()->buttons().isShown);
    }
    Vec2 centreOf(PaperButtons::Button b) const {
        const CanvasRect f = paper->view()->buttons().frameOf(b);
        return {f.midX(), f.midY()};
    }
    // The view's handlers, as the paper view calls them.
    void press(Vec2 p) { paper->view()->onMouseDown(p); }
    void drag(Vec2 p) { paper->view()->onMouseDragged(p); }
    void release(Vec2 p) { paper->view()->onMouseUp(p); }

    int fires = 0;
    int tosses = 0;
    int planes = 0;
    // Holding the done functions keeps them alive without ending the throws.
    std::vector<ThrowDrivers::Done> ends;
};

TEST_F(ScreenPaperGesturesTest, APullOfThreePointsMovesThePaperHalfAsFarAndSettlesBack) {
    hang(300);
    const double rest = paperY();
    const Vec2 at = onThePaper();
    // y grows upwards, so a smaller y pulls the paper down. Below 3 points nothing moves; from
    // there the paper follows at half the whole distance, 3 giving 1.5 and 11.9 giving 5.95, with
    // the first 3 points included.
    press(at);
    drag({at.x, at.y - 2.9});
    EXPECT_EQ(paperY(), rest);
    drag({at.x, at.y - 3});
    EXPECT_DOUBLE_EQ(paperY(), rest - 1.5);
    drag({at.x, at.y - 11.9});
    EXPECT_DOUBLE_EQ(paperY(), rest - 5.95);
    release({at.x, at.y - 11.9});
    // The layer's own position returns to rest at once, while the presentation starts from where
    // the paper was let go and catches up within 0.25 s.
    EXPECT_EQ(paperY(), rest);
    EXPECT_TRUE(paper->view()->paper()->hasAnimation("settle"));
    EXPECT_DOUBLE_EQ(paper->view()->paper()->presentation().position.y, rest - 5.95);
    advance(0.1);
    EXPECT_GT(paper->view()->paper()->presentation().position.y, rest - 5.95);
    advance(0.15);
    EXPECT_FALSE(paper->view()->paper()->hasAnimation("settle"));
    EXPECT_EQ(paper->dragged(), 0);
}

TEST_F(ScreenPaperGesturesTest, AClickOnlyClearsTheTargetAndHidesTheButtons) {
    hang(300);
    showButtons();
    const double rest = paperY();
    press(onThePaper());
    // The press alone clears the target and the buttons; the release adds nothing, and without a
    // drag there is nothing to settle.
    EXPECT_FALSE(paper->target());
    EXPECT_FALSE(paper->view()->buttons().isShown);
    release(onThePaper());
    EXPECT_EQ(paperY(), rest);
    EXPECT_FALSE(paper->view()->paper()->hasAnimation("settle"));
}

TEST_F(ScreenPaperGesturesTest, APushPastTheThresholdThrowsEverythingAway) {
    hang(300);
    hang(100);
    const double threshold = PaperGestures::pushThreshold(paper->panel()->frame().height);
    // Fixes the threshold for this height, so the drag below lands exactly on it and shows that
    // reaching it is enough.
    ASSERT_EQ(threshold, 40);
    const Vec2 at = onThePaper();
    press(at);
    drag({at.x, at.y + threshold});
    EXPECT_EQ(paper->dragged(), threshold);
    release({at.x, at.y + threshold});
    EXPECT_TRUE(paper->strip().isEmpty());
    // Longer than the slide, after which the panel hides; the strip is already empty at the
    // release.
    advance(0.5);
    EXPECT_FALSE(paper->panel()->isVisible());
}

TEST_F(ScreenPaperGesturesTest, PressesWhileDiscardingAreDropped) {
    hang(300);
    paper->discard(paper->strip().prints()[0], ThrowAway::fire);
    // Holds because the fire callback never reports its end, so the press below arrives in the
    // middle of the throw.
    ASSERT_TRUE(paper->isDiscarding());
    press(onThePaper());
    EXPECT_TRUE(std::holds_alternative<ScreenPaper::NoGesture>(paper->gesture()));
}

TEST_F(ScreenPaperGesturesTest, HoldingTheShredButtonOffersTheStylesAndBurnsTheChosenOne) {
    hang(300);
    showButtons();
    const Vec2 shred = centreOf(PaperButtons::Button::shred);
    press(shred);
    EXPECT_EQ(paper->view()->buttons().pressed, PaperButtons::Button::shred);
    // The menu opens between 0.44 and 0.46 s of holding, so the two steps bracket the delay.
    advance(0.44);
    EXPECT_EQ(paper->styleMenu(), nullptr);
    advance(0.02);
    QMenu* menu = paper->styleMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<QString> titles;
    for (QAction* a : menu->actions()) {
        titles.push_back(a->text());
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(titles, (std::vector<QString>{"Shred", "Fold into a Paper Plane", "Burn", "Crumple and Toss"}));
    // The icons are the pixel icons at twice their pixels, shown at their own size.
    const QPixmap burn = menu->actions()[2]->icon().pixmap(QSize(13, 13), 2.0);
    EXPECT_EQ(burn.size(), QSize(26, 26));

    // Index 2 is "Burn" in the titles checked above; a new order in the menu must change this too.
    menu->actions()[2]->trigger();
    menu->hide();
    EXPECT_TRUE(std::holds_alternative<ScreenPaper::NoGesture>(paper->gesture()));
    EXPECT_FALSE(paper->view()->buttons().pressed);
    // The choice takes effect on the event loop's next turn, and the throw then waits for the 0.2
    // s zoom out, which the advance below covers.
    QCoreApplication::processEvents();
    // The zoomed paper leaves its zoom before the throw.
    EXPECT_FALSE(paper->zoomed());
    advance(0.3);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(paper->lastThrow(), ThrowAway::fire);
}

TEST_F(ScreenPaperGesturesTest, AShredButtonMovedFirstOpensNoMenuAndThrowsOnRelease) {
    hang(300);
    showButtons();
    const Vec2 shred = centreOf(PaperButtons::Button::shred);
    press(shred);
    // Moving 8 points off ends the hold for good: coming back and waiting a second opens no menu,
    // yet a release over the button still counts as a click.
    drag({shred.x + 8, shred.y});
    drag(shred);
    advance(1);
    EXPECT_EQ(paper->styleMenu(), nullptr);
    release(shred);
    advance(0.3);
    // The sum accepts whichever of the three counted styles was thrown, but exactly one of them.
    EXPECT_EQ(fires + tosses + planes, 1);
    EXPECT_TRUE(paper->isDiscarding());
}

TEST_F(ScreenPaperGesturesTest, HoldingTheShredButtonAndChoosingNothingLeavesEveryPrint) {
    hang(300);
    showButtons();
    press(centreOf(PaperButtons::Button::shred));
    advance(0.5);
    ASSERT_NE(paper->styleMenu(), nullptr);
    paper->styleMenu()->hide();
    // The menu is let go on this turn, so styleMenu() is asked again below instead of keeping a
    // pointer to it.
    QCoreApplication::processEvents();
    EXPECT_EQ(paper->strip().count(), 1);
    EXPECT_FALSE(paper->view()->buttons().pressed);
    EXPECT_EQ(fires + tosses + planes, 0);
    EXPECT_EQ(paper->styleMenu(), nullptr);
}

} // namespace
} // namespace quillop::test
