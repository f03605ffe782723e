// One pin on the desktop: its size at rest and zoomed on screens of either scale, the hover that zooms it, the
// drag that moves it with a swinging copy of the sheet, and the swing's window.
#include "PinsTesting.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/Pins/Swing.h"
#include "support/WindowChanges.h"

#include <QPointer>

#include <optional>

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
    // Grabs the pin there and drags it to the left, 8 points a frame for 10 frames: it swings.
    void dragLeft(PinPanel& panel, ScreenPoint grab) {
        pointAt(grab);
        panel.mouseDown();
        for (int step = 1; step <= 10; ++step) {
            pointAt({grab.x - 8 * step, grab.y});
            panel.mouseDragged();
            advance(frame);
        }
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

        // The pointer rests on it: no zoom before 0.35 s, then a 0.2 s zoom. Meanwhile the window has grown for
        // it, shaped to the sheet at rest.
        pointAt({anchor.x, anchor.y - 10});
        panel.view()->onHover(true);
        advance(0.3);
        EXPECT_EQ(panel.zoom(), 1);
        EXPECT_EQ(panel.sheetFrame().width, c.rest.width);
        EXPECT_EQ(panel.frame().width, c.zoomed.width);
        EXPECT_TRUE(panel.view()->isShapedToLayers());
        advance(0.05 + 0.1);
        EXPECT_TRUE(panel.isResizing());
        // The window takes the zoomed size at once, shaped to the sheet that grows inside it.
        EXPECT_EQ(panel.frame().width, c.zoomed.width);
        EXPECT_GT(panel.sheetFrame().width, c.rest.width);
        EXPECT_LT(panel.sheetFrame().width, c.zoomed.width);
        EXPECT_EQ(panel.sheetFrame().y + panel.sheetFrame().height, anchor.y) << "hanging from its anchor";
        EXPECT_TRUE(panel.view()->isShapedToLayers());
        advance(0.1 + 2 * frame);
        EXPECT_FALSE(panel.isResizing());
        EXPECT_EQ(panel.frame(), (ScreenRect{anchor.x - c.zoomed.width / 2, anchor.y - c.zoomed.height, c.zoomed.width,
                                             c.zoomed.height}));
        EXPECT_FALSE(panel.view()->showsHalved()) << "zoomed, every picture pixel has a device pixel";
        EXPECT_EQ(panel.view()->pin()->position().y, c.zoomed.height - 28) << "the pin head 28 points down";
        EXPECT_EQ(panel.view()->pin()->bounds().width, 11);

        // Leaving shrinks it at once: the sheet inside the window, which takes the sheet's size once the zoom is
        // over, and shows all of itself again.
        pointAt({0, 0});
        panel.view()->onHover(false);
        advance(0.1);
        EXPECT_EQ(panel.frame().width, c.zoomed.width);
        EXPECT_LT(panel.sheetFrame().width, c.zoomed.width);
        advance(0.1 + 2 * frame);
        EXPECT_FALSE(panel.view()->isShapedToLayers());
        EXPECT_EQ(panel.zoom(), 1);
        EXPECT_EQ(panel.frame().width, c.rest.width);
        EXPECT_EQ(panel.frame().height, c.rest.height);
        EXPECT_EQ(panel.view()->pin()->position().y, c.rest.height - 14);
        EXPECT_EQ(panel.anchor(), anchor);
    }
}

// A press in the middle of a zoom ends it where it was headed, and the drag takes the sheet's own window.
TEST_F(PinPanelTest, APressDuringAZoomEndsItWithTheWindowTheSheetsOwn) {
    PinPanel& panel = onePixelRowPin(2);
    const ScreenPoint anchor = panel.anchor();
    pointAt({anchor.x, anchor.y - 10});
    panel.view()->onHover(true);
    advance(0.35 + 0.1);
    ASSERT_TRUE(panel.isResizing());
    ASSERT_NE(panel.frame(), panel.sheetFrame());
    panel.mouseDown();
    EXPECT_FALSE(panel.isResizing());
    EXPECT_EQ(panel.frame(), PinPanel::frameRule(anchor, panel.dots(), PinPanel::zoomedIn, 2));
    EXPECT_EQ(panel.sheetFrame(), panel.frame());
    EXPECT_FALSE(panel.view()->isShapedToLayers());
    panel.mouseUp();
}

// The pointer left the zoomed sheet, and came back while it shrank to a place that only the zoomed sheet covered:
// the sheet stays at rest, though its window kept the zoomed size while it shrank.
TEST_F(PinPanelTest, APointerBesideTheShrunkSheetDoesNotZoomItAgain) {
    PinPanel& panel = onePixelRowPin(2);
    const ScreenPoint anchor = panel.anchor();
    const ScreenRect rest = panel.frame();
    pointAt({anchor.x, anchor.y - 10});
    panel.view()->onHover(true);
    advance(0.35 + 0.2 + 3 * frame);
    ASSERT_EQ(panel.zoom(), PinPanel::zoomedIn);
    pointAt({0, 0});
    panel.view()->onHover(false);
    advance(0.1);
    const ScreenPoint beside{rest.maxX() + 20, anchor.y - 10};
    ASSERT_TRUE(panel.frame().contains(beside));
    pointAt(beside);
    advance(0.1 + 0.35 + 0.2 + 3 * frame);
    EXPECT_EQ(panel.zoom(), 1);
    EXPECT_EQ(panel.frame(), rest);
}

TEST_F(PinPanelTest, AShortHoverDoesNotZoomAndTheEndOfAZoomMatchesWhereThePointerIs) {
    PinPanel& panel = onePixelRowPin(2);
    const ScreenRect rest = panel.frame();
    const ScreenPoint inside{panel.anchor().x, panel.anchor().y - 10};
    // A pointer on its way across the pin grows nothing.
    pointAt(inside);
    panel.view()->onHover(true);
    advance(0.05);
    EXPECT_EQ(panel.frame(), rest);
    pointAt({0, 0});
    panel.view()->onHover(false);
    advance(0.1);
    EXPECT_EQ(panel.frame(), rest);

    // One that rests a moment grows the window for the zoom, which takes the sheet's frame again once it left.
    pointAt(inside);
    panel.view()->onHover(true);
    advance(0.2);
    ASSERT_NE(panel.frame(), rest);
    pointAt({0, 0});
    panel.view()->onHover(false);
    hoverSettles();
    EXPECT_EQ(panel.zoom(), 1);
    EXPECT_EQ(panel.frame(), rest);
    EXPECT_FALSE(panel.view()->isShapedToLayers());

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
    dragLeft(panel, grab);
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

// A hung pin has the swings' window made ready once its fade-in is over, not during it: shown, with nothing on it,
// as large as its largest swing (zoomed in, grabbed at a corner). Its swing then takes that window as it is,
// without resizing, hiding or showing it.
TEST_F(PinPanelTest, AHungPinHasTheSwingsWindowReadyAndItsSwingTakesItAsItIs) {
    PinPanel& panel = pinFromHistory(100);
    nextTurn();
    EXPECT_EQ(Swing::keptWindow(), nullptr) << "made while the pin fades in";
    advance(0.2);
    EXPECT_EQ(Swing::keptWindow(), nullptr) << "made while the pin fades in";
    advance(0.05 + 2 * frame);
    QPointer<PaperPanel> kept = Swing::keptWindow();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(kept->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(kept->contentView()->isShapedToLayers());
    EXPECT_TRUE(kept->contentView()->layer()->sublayers().empty());
    EXPECT_EQ(panel.widestFrame().width, 2 * panel.frame().width);
    const ScreenSize largest = Swing::largestWindowSize(panel.widestFrame());
    const QSize ready = kept->size();
    EXPECT_EQ(ready, QSize(int(largest.width), int(largest.height)));

    std::optional<test::WindowChanges> changes;
    changes.emplace(*kept);
    // Zoomed in under the pointer, and grabbed at its top left corner: its largest swing.
    const ScreenPoint corner{panel.frame().minX(), panel.frame().maxY()};
    pointAt({corner.x + 1, corner.y - 1});
    panel.checkHover();
    hoverSettles();
    ASSERT_EQ(panel.zoom(), 2);
    const ScreenPoint grab{panel.frame().minX(), panel.frame().maxY()};
    dragLeft(panel, grab);
    ASSERT_NE(panel.swing(), nullptr);
    EXPECT_EQ(&panel.swing()->window(), kept.data());
    const ScreenSize needs = Swing::windowSize(panel.swing()->motion().window);
    EXPECT_LE(needs.width, largest.width);
    EXPECT_LE(needs.height, largest.height);
    EXPECT_GT(needs.width, largest.width - 3) << "the corner's swing takes nearly all of it";
    panel.mouseUp();
    int frames = 0;
    while (panel.swing() != nullptr && frames++ < 600) advance(frame);
    advance(0.05);
    EXPECT_EQ(kept->size(), ready);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(changes->taken, 0) << "the swing resized, hid or showed its window";
}

// A longer pin hung later grows the swings' window once no animation runs: not while another runs, nor in the
// frames of its own fade-in; a shorter one leaves it as it is, and it never shrinks. Once no pin is left, the
// window goes.
TEST_F(PinPanelTest, ALongerPinGrowsTheSwingsWindowWhileNothingMovesAndItGoesWithTheLastPin) {
    pinFromHistory(100);
    advance(0.3);
    QPointer<PaperPanel> kept = Swing::keptWindow();
    ASSERT_TRUE(kept);
    const QSize shortSize = kept->size();

    // Another animation runs on: the window waits for it, whatever is hung meanwhile.
    int frames = 0;
    QSize inFrames;
    auto other = std::make_unique<DisplayLink>([&](const DisplayLink::Frame&) {
        ++frames;
        if (kept) inFrames = inFrames.expandedTo(kept->size());
    });
    PinPanel& longer = pinFromHistory(1500);
    advance(1);
    EXPECT_GE(frames, 59);
    EXPECT_EQ(kept->size(), shortSize) << "grown while an animation ran";
    other.reset();
    advance(2 * frame);
    ASSERT_TRUE(kept) << "one window, grown";
    EXPECT_EQ(Swing::keptWindow(), kept.data());
    const ScreenSize largest = Swing::largestWindowSize(longer.widestFrame());
    EXPECT_EQ(kept->size(), QSize(int(largest.width), int(largest.height)));
    EXPECT_GT(kept->height(), shortSize.height());
    EXPECT_EQ(inFrames, shortSize) << "grown inside a frame";

    // A shorter pin leaves it as it is; the longer one turned across the screen takes what its swing takes then.
    pinFromHistory(50);
    advance(0.3);
    EXPECT_EQ(kept->size(), QSize(int(largest.width), int(largest.height)));
    for (const auto& [id, panel] : pins->panels())
        if (panel.get() == &longer) pins->turn(id, test::printOf(1500), 1);
    const ScreenSize turned = Swing::largestWindowSize(longer.widestFrame());
    ASSERT_NE(turned, largest);
    advance(0.3);
    EXPECT_EQ(kept->size(),
              QSize(int(std::max(turned.width, largest.width)), int(std::max(turned.height, largest.height))));
    EXPECT_EQ(Swing::keptWindow(), kept.data());

    // Unpinned one by one: the window goes with the last.
    const std::vector<Pin> all = pins->board().pins();
    for (std::size_t i = 0; i + 1 < all.size(); ++i) pins->unpin(all[i].id);
    EXPECT_TRUE(kept);
    pins->unpin(all.back().id);
    EXPECT_FALSE(kept) << "the window outlived the last pin";
    EXPECT_EQ(Swing::keptWindow(), nullptr);
    advance(0.3);
    EXPECT_EQ(Swing::keptWindow(), nullptr);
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
