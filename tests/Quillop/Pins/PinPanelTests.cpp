// One pin on the desktop: its size at rest and zoomed on screens of either scale, the hover that zooms it, the
// drag that moves it with a swinging copy of the sheet, and the swing's window.
#include "PinsTesting.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/Pins/Swing.h"

#include <QPointer>

using namespace quillop;

namespace {

class PinPanelTest : public test::PinsTest {
protected:
    // A 1-row pin from the History page on a laptop screen of that scale.
    PinPanel& onePixelRowPin(double scale) {
        Screen screen = test::laptopScreen();
        screen.scale = scale;
        remake({screen});
        PinPanel& panel = pinFromHistory(1);
        advance(0.3);
        return panel;
    }
    // Waits out a hover and the zoom that may follow.
    void hoverSettles() { advance(0.35 + 0.2 + 3 * frame); }

    static constexpr double frame = 1.0 / 60;
};

// At rest one picture pixel is half a point, raised to whole device pixels; zoomed, a point. The anchor, the
// top centre, stays where it is.
TEST_F(PinPanelTest, APinIsHalfItsPictureAtRestAndTwiceThatZoomedAroundItsAnchor) {
    struct SizeCase {
        double scale;
        ScreenSize rest;
        ScreenSize zoomed;
        bool halvedAtRest;
    };
    for (const SizeCase& c :
         std::vector<SizeCase>{{2, {234, 42.5}, {468, 85}, false}, {1, {234, 43}, {468, 85}, true}}) {
        SCOPED_TRACE(c.scale);
        PinPanel& panel = onePixelRowPin(c.scale);
        const ScreenPoint anchor = panel.anchor();
        EXPECT_EQ(panel.dots(), (PaperPicture::Size{468, 85}));
        EXPECT_EQ(panel.frame(),
                  (ScreenRect{anchor.x - c.rest.width / 2, anchor.y - c.rest.height, c.rest.width, c.rest.height}));
        EXPECT_EQ(panel.view()->showsHalved(), c.halvedAtRest);

        // The pointer rests on it: nothing before 0.35 s, then a 0.2 s zoom.
        pointAt({anchor.x, anchor.y - 10});
        panel.view()->onHover(true);
        advance(0.3);
        EXPECT_EQ(panel.zoom(), 1);
        EXPECT_EQ(panel.frame().width, c.rest.width);
        advance(0.05 + 0.1);
        EXPECT_TRUE(panel.isResizing());
        EXPECT_GT(panel.frame().width, c.rest.width);
        EXPECT_LT(panel.frame().width, c.zoomed.width);
        advance(0.1 + 2 * frame);
        EXPECT_FALSE(panel.isResizing());
        EXPECT_EQ(panel.frame(), (ScreenRect{anchor.x - c.zoomed.width / 2, anchor.y - c.zoomed.height, c.zoomed.width,
                                             c.zoomed.height}));
        EXPECT_FALSE(panel.view()->showsHalved()) << "zoomed, every picture pixel has a device pixel";
        EXPECT_EQ(panel.view()->pin()->position().y, c.zoomed.height - 28) << "the pin head 28 points down";
        EXPECT_EQ(panel.view()->pin()->bounds().width, 11);

        // Leaving shrinks it at once.
        pointAt({0, 0});
        panel.view()->onHover(false);
        advance(0.2 + 2 * frame);
        EXPECT_EQ(panel.zoom(), 1);
        EXPECT_EQ(panel.frame().width, c.rest.width);
        EXPECT_EQ(panel.frame().height, c.rest.height);
        EXPECT_EQ(panel.view()->pin()->position().y, c.rest.height - 14);
        EXPECT_EQ(panel.anchor(), anchor);
    }
}

TEST_F(PinPanelTest, AShortHoverDoesNotZoomAndTheEndOfAZoomMatchesWhereThePointerIs) {
    PinPanel& panel = onePixelRowPin(2);
    const ScreenPoint inside{panel.anchor().x, panel.anchor().y - 10};
    pointAt(inside);
    panel.view()->onHover(true);
    advance(0.2);
    pointAt({0, 0});
    panel.view()->onHover(false);
    hoverSettles();
    EXPECT_EQ(panel.zoom(), 1);

    // In, then out and back in while it zooms: it ends zoomed in.
    pointAt(inside);
    panel.view()->onHover(true);
    advance(0.35 + 0.05);
    ASSERT_TRUE(panel.isResizing());
    pointAt({0, 0});
    panel.view()->onHover(false);
    pointAt(inside);
    panel.view()->onHover(true);
    hoverSettles();
    EXPECT_EQ(panel.zoom(), 2);
    EXPECT_FALSE(panel.isResizing());

    // Out during the zoom out, and not back: it ends at rest.
    pointAt({0, 0});
    panel.view()->onHover(false);
    hoverSettles();
    EXPECT_EQ(panel.zoom(), 1);
}

// A pointer that moved away while a menu held it brings no leave: the zoomed pin sees it gone all the same.
TEST_F(PinPanelTest, AZoomedPinZoomsOutWhenThePointerLeftUnreported) {
    PinPanel& panel = onePixelRowPin(2);
    pointAt({panel.anchor().x, panel.anchor().y - 10});
    panel.view()->onHover(true);
    hoverSettles();
    ASSERT_EQ(panel.zoom(), 2);
    advance(2);
    EXPECT_EQ(panel.zoom(), 2) << "resting on it, it stays zoomed";

    pointAt({0, 0});
    advance(0.25);
    hoverSettles();
    EXPECT_EQ(panel.zoom(), 1);
}

// A drag of a point moves the pin a point; from two points on its swing takes its place. Released above the
// screen's top, the pin comes back inside and the store holds where it is.
TEST_F(PinPanelTest, ADragMovesThePinItsSwingShowsAndTheReleaseKeepsItOnTheScreen) {
    PinPanel& panel = pinFromHistory(100);
    const QUuid id = pins->board().pins().back().id;
    advance(0.3);
    const ScreenPoint anchor = panel.anchor();
    const ScreenPoint grab{anchor.x, anchor.y - 20};

    pointAt(grab);
    panel.mouseDown();
    pointAt({grab.x, grab.y + 1});
    panel.mouseDragged();
    EXPECT_EQ(panel.anchor(), (ScreenPoint{anchor.x, anchor.y + 1}));
    EXPECT_EQ(panel.swing(), nullptr);
    EXPECT_EQ(panel.alpha(), 1);

    pointAt({grab.x, grab.y + 2});
    panel.mouseDragged();
    ASSERT_NE(panel.swing(), nullptr);
    QPointer<PaperPanel> window = &panel.swing()->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    nextTurn();
    EXPECT_EQ(panel.alpha(), 0) << "the pin hides behind its swing";

    // Up by 50 points more, and quickly to the left: the sheet tilts.
    for (int step = 1; step <= 10; ++step) {
        pointAt({grab.x - 8 * step, grab.y + 2 + 5 * step});
        panel.mouseDragged();
        advance(frame);
    }
    EXPECT_EQ(panel.anchor(), (ScreenPoint{anchor.x - 80, anchor.y + 52}));
    const ScreenRect reach = panel.swing()->motion().window;
    // From where the sheet reaches, at least as large as that, in whole points.
    const ScreenRect shown = window->frame();
    EXPECT_EQ((ScreenPoint{shown.x, shown.y}), (ScreenPoint{grab.x - 80 + reach.x, grab.y + 52 + reach.y}));
    EXPECT_GE(shown.width, reach.width);
    EXPECT_GE(shown.height, reach.height);
    EXPECT_GT(panel.swing()->motion().angle, 0.01);
    EXPECT_LE(panel.swing()->motion().targetAngle(), SwingMotion::maxTilt);

    panel.mouseUp();
    // 934 + 52 would put the top above the visible frame's 958.
    EXPECT_EQ(panel.anchor(), (ScreenPoint{anchor.x - 80, 958}));
    EXPECT_EQ(storedPin(id).anchor, panel.anchor());
    ASSERT_NE(panel.swing(), nullptr) << "it settles first";
    EXPECT_EQ(panel.alpha(), 0);

    int frames = 0;
    while (panel.swing() != nullptr && frames++ < 600) advance(frame);
    EXPECT_EQ(panel.swing(), nullptr);
    EXPECT_EQ(panel.alpha(), 1) << "the pin shows again";
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->contentView()->layer()->sublayers().size(), 1u);
    advance(0.05);
    ASSERT_TRUE(window) << "the swing's window stays for the next swing";
    EXPECT_TRUE(window->contentView()->layer()->sublayers().empty()) << "with nothing on it 0.05 s later";
}

TEST_F(PinPanelTest, AClickWithoutMovingNeitherMovesNorStores) {
    PinPanel& panel = pinFromHistory(100);
    int moves = 0;
    panel.onMoved = [&](ScreenPoint, ScreenPoint) { ++moves; };
    pointAt({panel.anchor().x, panel.anchor().y - 20});
    panel.mouseDown();
    panel.mouseDragged();
    panel.mouseUp();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(panel.swing(), nullptr);
    // A drag back to where it started moves nothing either.
    panel.mouseDown();
    pointAt({panel.anchor().x + 5, panel.anchor().y - 20});
    panel.mouseDragged();
    pointAt({panel.anchor().x - 5, panel.anchor().y - 20});
    panel.mouseDragged();
    panel.mouseUp();
    EXPECT_EQ(moves, 0);
}

// Let go with the pointer on it, the pin keeps its size while its swing settles in its place (a zoom would resize
// its hidden window at every step), and zooms once the swing is gone and the pointer rested there 0.35 s.
TEST_F(PinPanelTest, APinZoomsOnlyOnceItsSwingIsGone) {
    PinPanel& panel = pinFromHistory(100);
    advance(0.3);
    const ScreenPoint grab{panel.anchor().x, panel.anchor().y - 20};
    pointAt(grab);
    panel.mouseDown();
    for (int step = 1; step <= 10; ++step) {
        pointAt({grab.x - 8 * step, grab.y});
        panel.mouseDragged();
        advance(frame);
    }
    ASSERT_NE(panel.swing(), nullptr);
    panel.mouseUp();
    int frames = 0;
    double settled = 0;
    while (panel.swing() != nullptr && frames++ < 600) {
        advance(frame);
        settled += frame;
        if (panel.swing() != nullptr) ASSERT_EQ(panel.zoom(), 1) << "zoomed while its swing showed";
    }
    ASSERT_EQ(panel.swing(), nullptr);
    ASSERT_GT(settled, 0.35 + frame) << "the swing settles for longer than the hover waits";
    EXPECT_EQ(panel.alpha(), 1);
    advance(0.3);
    EXPECT_EQ(panel.zoom(), 1);
    hoverSettles();
    EXPECT_EQ(panel.zoom(), 2);
}

// The swing's sheet is a copy of what the pin shows, hung from the grab point at its window's centre; let go
// without moving, it rests at once and its window stays 0.05 s after the pin shows again.
TEST_F(PinPanelTest, TheSwingHangsTheSheetFromTheGrabPointAndLeavesAfterThePin) {
    PinPanel& panel = pinFromHistory(100);
    const ScreenRect frameNow = panel.frame();
    const ScreenPoint grab{frameNow.minX() + 50, frameNow.maxY() - 20};
    int shown = 0;
    bool done = false;
    auto swing = std::make_unique<Swing>(
        panel.view()->swingSheet(), [&] { ++shown; }, [&] { done = true; }, frameNow, grab, 2, frames);
    const Layer& sheet = *swing->sheet();
    EXPECT_EQ(sheet.bounds(), (CanvasRect{0, 0, 234, 92}));
    EXPECT_EQ(sheet.anchorPoint(), (Vec2{50.0 / 234, 72.0 / 92}));
    EXPECT_EQ(sheet.position(), (Vec2{-swing->motion().window.x, -swing->motion().window.y}));
    ASSERT_EQ(sheet.sublayers().size(), 2u);
    // The picture is copied once, as the painter turns it fastest.
    EXPECT_EQ(sheet.sublayers()[0]->contents(),
              panel.view()->paper()->contents().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(sheet.sublayers()[0]->frame(), panel.view()->paper()->frame());
    EXPECT_EQ(sheet.sublayers()[1]->position(), panel.view()->pin()->position());
    EXPECT_EQ(sheet.sublayers()[1]->shadowOpacity(), 0.35);

    QPointer<PaperPanel> window = &swing->window();
    swing->release();
    advance(frame);
    EXPECT_TRUE(done);
    EXPECT_EQ(shown, 1);
    advance(0.04);
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->contentView()->layer()->sublayers().size(), 1u);
    advance(0.01);
    EXPECT_TRUE(window->contentView()->layer()->sublayers().empty());
}

// A sheet longer than its window swings as the window shows it: its paper holds the picture's rows that show,
// where they show, and nothing is cut off it while it turns.
TEST_F(PinPanelTest, TheSwingOfASheetLongerThanItsWindowHoldsOnlyWhatTheWindowShows) {
    PinPanel& panel = pinFromHistory(65535);
    pointAt({panel.anchor().x, panel.anchor().y - 10});
    panel.checkHover();
    hoverSettles();
    ASSERT_EQ(panel.zoom(), 2);
    // 958 points of a 1916-point sheet show, at a picture pixel a point.
    ASSERT_EQ(panel.frame().height, 958);
    const QImage& picture = panel.view()->paper()->contents();
    ASSERT_EQ(picture.size(), QSize(468, 1916));

    const std::shared_ptr<Layer> sheet = panel.view()->swingSheet();
    EXPECT_FALSE(sheet->masksToBounds()) << "no clip to work out at every frame";
    const Layer& paper = *sheet->sublayers()[0];
    EXPECT_EQ(paper.frame(), (CanvasRect{0, 0, 468, 958}));
    EXPECT_EQ(paper.contents(), picture.copy(0, 0, 468, 958).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(sheet->sublayers()[1]->position(), panel.view()->pin()->position());
}

} // namespace
