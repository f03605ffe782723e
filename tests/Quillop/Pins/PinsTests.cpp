// The desktop pins: where new pins land, reopening the stored ones, turning, unpinning, the screens changing
// and a pin board that cannot store.
#include "PinsTesting.h"
#include "Quillop/ScreenPaper/MenuTesting.h"

#include <QFile>
#include <QPointer>

using namespace quillop;

namespace {

class PinsTest : public test::PinsTest {};

using test::frame;

// From the History page (no drop point, no screen): the first pin's top right corner 24 points in from the
// visible frame's, each next one 28 points further left and down, the ninth back at the first place.
TEST_F(PinsTest, PinsWithoutADropPointCascadeFromTheTopRightCorner) {
    std::vector<ScreenPoint> anchors;
    for (int i = 0; i < 9; ++i) anchors.push_back(pinFromHistory(100).anchor());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(anchors[i], (ScreenPoint{1512 - 141.0 - 28 * i, 958 - 24.0 - 28 * i})) << i;
    EXPECT_EQ(anchors[8], anchors[0]);
    EXPECT_EQ(pins->landed(), 9);
    ASSERT_EQ(pins->board().pins().size(), 9u);
    EXPECT_EQ(pins->board().pins()[1].anchor, anchors[1]) << "stored where it landed";
    EXPECT_EQ(pins->panels().size(), 9u);

    // 100 rows at two pixels a point: 234 × 92, hanging from its anchor.
    PinPanel& first = *pins->panel(pins->board().pins()[0].id);
    EXPECT_EQ(first.frame(), (ScreenRect{1371 - 117, 934 - 92, 234, 92}));
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.view()->layer()->presentation().opacity, 0) << "a new pin fades in";
    advance(0.125);
    EXPECT_NEAR(first.view()->layer()->presentation().opacity, 0.5, 0.07);
    advance(0.125 + frame);
    EXPECT_EQ(first.view()->layer()->presentation().opacity, 1);
}

// A dropped pin keeps to the visible part of the screen the drop lies on, or of the nearest one.
TEST_F(PinsTest, ADroppedPinIsKeptOnItsScreen) {
    remake({test::laptopScreen(), test::sideScreen()});
    struct DropCase {
        const char* name;
        ScreenPoint at;
        ScreenPoint anchor;
    };
    for (const DropCase& c : std::vector<DropCase>{
             {"inside the side screen", {2000, 600}, {2000, 600}},
             {"its top above the laptop's bar", {700, 975}, {700, 958}},
             {"past the right edge of every screen", {4000, 500}, {3432 - 117, 500}},
             {"below the bottom of the side screen", {2000, -40}, {2000, 30 + 92}},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pins->pin(test::printOf(100), Date{}, c.at, std::nullopt));
        EXPECT_EQ(newest().anchor(), c.anchor);
        EXPECT_EQ(pins->board().pins().back().anchor, c.anchor);
    }
    EXPECT_EQ(pins->landed(), 0);
}

// Reopened at start, at once: each pin on its screen, a turned one kept inside with its turned size.
TEST_F(PinsTest, StoredPinsReopenClampedWithTheirTurnedSize) {
    pins.reset();
    QUuid flat, turned;
    {
        PinBoard board(folder.path());
        flat = board.pin(test::printOf(100), Date{}, {1400, 900})->id;
        turned = board.pin(test::printOf(1500), Date{}, {1400, 900})->id;
        board.turn(turned, 1);
    }
    remake({test::laptopScreen()});
    pins->restore();
    ASSERT_EQ(pins->panels().size(), 2u);
    EXPECT_EQ(pins->panel(flat)->anchor(), (ScreenPoint{1512 - 117, 900}));
    // Turned, the 1500-row print is 792 points wide and 234 tall.
    EXPECT_EQ(pins->panel(turned)->anchor(), (ScreenPoint{1512 - 396, 900}));
    EXPECT_EQ(pins->panel(turned)->frame(), (ScreenRect{1116 - 396, 900 - 234, 792, 234}));
    EXPECT_EQ(storedPin(turned).anchor, (ScreenPoint{1116, 900}));
    EXPECT_EQ(storedPin(flat).anchor, (ScreenPoint{1395, 900}));
    EXPECT_EQ(pins->panel(flat)->view()->layer()->presentation().opacity, 1) << "no fade at start";
    EXPECT_EQ(pins->landed(), 0);
}

TEST_F(PinsTest, ThePinsMenuHoldsThePrintsActionsTheTurnsAndUnpin) {
    pins->actions.printers = [] { return std::vector<std::pair<std::string, std::string>>{{"7", "Desk"}}; };
    PinPanel& panel = pinFromHistory(100);
    const std::unique_ptr<QMenu> menu = panel.makeMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(test::menuLines(*menu), (std::vector<std::string>{"Save “Note”", "Copy", "Print on Desk", "—",
                                                                "Rotate Left", "Rotate Right", "—", "Unpin"}));
}

// Four quarter turns bring a pin back as it was; a turned long print is pulled back into the visible frame.
TEST_F(PinsTest, RotatingRightFourTimesComesBackAndALongTurnedPinIsPulledIn) {
    PinPanel& panel = pinFromHistory(1500);
    const QUuid id = pins->board().pins().back().id;
    const ScreenPoint start = panel.anchor();
    EXPECT_EQ(start, (ScreenPoint{1371, 934}));

    test::menuItem(*panel.makeMenu(), "Rotate Right")->trigger();
    EXPECT_EQ(storedPin(id).turns, 1);
    EXPECT_EQ(panel.dots(), (PaperPicture::Size{1584, 468}));
    EXPECT_TRUE(panel.view()->paper()->hasAnimation("turn")) << "the sheet cross-fades";
    EXPECT_EQ(panel.anchor(), (ScreenPoint{1512 - 396, 934})) << "792 points wide: pulled in";
    EXPECT_EQ(storedPin(id).anchor, panel.anchor());
    EXPECT_EQ(panel.frame(), (ScreenRect{1116 - 396, 934 - 234, 792, 234}));

    for (int i = 0; i < 3; ++i) test::menuItem(*panel.makeMenu(), "Rotate Right")->trigger();
    EXPECT_EQ(storedPin(id).turns, 0);
    EXPECT_EQ(panel.dots(), (PaperPicture::Size{468, 1584}));
    EXPECT_EQ(panel.frame().width, 234);

    test::menuItem(*panel.makeMenu(), "Rotate Left")->trigger();
    EXPECT_EQ(storedPin(id).turns, 3);
}

// A print far longer than the screen is pinned shortened to fit it: its window never takes more than the
// visible part of the screen, at rest or zoomed in, turned or not, stored or reopened, and shows the top of the
// sheet from its pin head; the stored pin keeps every row.
TEST_F(PinsTest, APinLongerThanTheScreenNeverTakesMoreThanTheScreen) {
    const ScreenRect visible = test::laptopScreen().visibleFrame;
    const auto within = [&](const PinPanel& panel) {
        const ScreenRect f = panel.frame();
        return f.minX() >= visible.minX() && f.maxX() <= visible.maxX() && f.minY() >= visible.minY() &&
               f.maxY() <= visible.maxY();
    };
    PinPanel& panel = pinFromHistory(65535);
    const QUuid id = pins->board().pins().back().id;
    // The visible frame is 958 points tall: a sheet of 1916 picture pixels, 1832 rows and the sheet's margins.
    EXPECT_EQ(panel.dots(), (PaperPicture::Size{468, 1916}));
    EXPECT_EQ(panel.frame(), (ScreenRect{1371 - 117, 0, 234, 958}));
    EXPECT_TRUE(within(panel));
    EXPECT_EQ(pins->board().job(storedPin(id))->rows.size(), 65535u) << "the pin keeps the whole print";

    // Zoomed in, the sheet doubles around its pin head (reaching past the screen's side, as any zoomed pin may),
    // and its window shows only as much of its top as the screen is tall.
    pointAt({1371, 900});
    panel.checkHover();
    advance(0.35 + 0.2 + 4 * frame);
    ASSERT_EQ(panel.zoom(), 2);
    EXPECT_EQ(panel.frame(), (ScreenRect{1371 - 234, 0, 468, 958}));
    const Layer& paper = *panel.view()->paper();
    EXPECT_EQ(paper.frame(), (CanvasRect{0, 958 - 1916, 468, 1916})) << "hanging from the top of the window";
    EXPECT_EQ(panel.view()->pin()->position(), (Vec2{234, 958 - 28})) << "the head stays 28 points below the top";
    pointAt({10, 10});
    panel.checkHover();
    advance(0.2 + 4 * frame);
    ASSERT_EQ(panel.zoom(), 1);

    // Turned across the screen, it is as wide as the screen.
    test::menuItem(*panel.makeMenu(), "Rotate Right")->trigger();
    EXPECT_EQ(panel.dots(), (PaperPicture::Size{3024, 468}));
    EXPECT_EQ(panel.frame(), (ScreenRect{0, 958 - 234, 1512, 234}));
    EXPECT_TRUE(within(panel));

    // Reopened on a smaller screen, it fits that one.
    Screen small = test::laptopScreen();
    small.frame = {0, 0, 1280, 800};
    small.visibleFrame = {0, 0, 1280, 776};
    remake({small});
    pins->restore();
    PinPanel& reopened = *pins->panel(id);
    EXPECT_EQ(reopened.dots(), (PaperPicture::Size{2560, 468}));
    EXPECT_EQ(reopened.frame(), (ScreenRect{0, 776 - 234, 1280, 234}));
}

TEST_F(PinsTest, UnpinRemovesThePictureAndTheRecordThenTheSheetFades) {
    pinFromHistory(100);
    PinPanel& kept = pinFromHistory(50);
    const Pin pin = pins->board().pins().front();
    const QString png = pins->board().pngURL(pin.id).toLocalFile();
    ASSERT_TRUE(QFile::exists(png));
    QPointer<PinPanel> panel = pins->panel(pin.id);
    advance(0.3);

    const std::unique_ptr<QMenu> menu = panel->makeMenu();
    test::menuItem(*menu, "Unpin")->trigger();
    EXPECT_FALSE(QFile::exists(png));
    ASSERT_EQ(pins->board().pins().size(), 1u);
    EXPECT_NE(pins->board().pins().front().id, pin.id);
    EXPECT_EQ(pins->panel(pin.id), nullptr);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    advance(0.1);
    EXPECT_NEAR(panel->view()->layer()->presentation().opacity, 0.5, 0.1);
    advance(0.1 + frame);
    EXPECT_FALSE(panel) << "gone once faded";
    EXPECT_EQ(pins->fading(), 0);
    EXPECT_TRUE(kept.isVisible());

    test::menuItem(*menu, "Unpin")->trigger();
    test::menuItem(*menu, "Rotate Right")->trigger();
    EXPECT_EQ(pins->board().pins().size(), 1u) << "the menu of a pin that is gone does nothing";
}

// The pin's screen goes: the pin moves onto the nearest remaining screen. With no screen at all a new pin is
// stored and shows at the next screen change.
TEST_F(PinsTest, PinsFollowTheScreensAndWaitWhenThereIsNone) {
    remake({test::laptopScreen(), test::sideScreen()});
    ASSERT_TRUE(pins->pin(test::printOf(100), Date{}, ScreenPoint{2500, 1000}, std::nullopt));
    PinPanel& side = newest();
    EXPECT_EQ(side.scale(), 1);
    EXPECT_EQ(side.frame().height, 92);

    screens->change({test::laptopScreen()});
    EXPECT_EQ(side.anchor(), (ScreenPoint{1512 - 117, 958}));
    EXPECT_EQ(storedPin(pins->board().pins().back().id).anchor, side.anchor());
    EXPECT_EQ(side.scale(), 2) << "on the laptop's screen, at its scale";

    screens->change({});
    EXPECT_TRUE(pins->pin(test::printOf(40), Date{}, std::nullopt, std::nullopt));
    EXPECT_EQ(pins->board().pins().size(), 2u);
    EXPECT_EQ(pins->panels().size(), 1u);
    EXPECT_EQ(pins->waiting(), 1);

    screens->change({test::laptopScreen()});
    EXPECT_EQ(pins->waiting(), 0);
    ASSERT_EQ(pins->panels().size(), 2u);
    EXPECT_EQ(newest().anchor(), (ScreenPoint{1371, 934})) << "at the first default place";
    EXPECT_EQ(pins->board().pins().back().anchor, newest().anchor());
}

TEST_F(PinsTest, APinThatCannotBeStoredShowsNothing) {
    pins.reset();
    QTemporaryDir blocked;
    const QString file = blocked.filePath("Pins");
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto screensOwned = std::make_unique<test::FakeScreens>();
    screensOwned->screens = {test::laptopScreen()};
    Pins unstorable(file, frames, std::move(screensOwned), std::make_unique<test::FakePointer>());
    EXPECT_FALSE(unstorable.pin(test::printOf(100), Date{}, std::nullopt, std::nullopt));
    EXPECT_TRUE(unstorable.panels().empty());
    EXPECT_TRUE(unstorable.board().pins().empty());
}

} // namespace
