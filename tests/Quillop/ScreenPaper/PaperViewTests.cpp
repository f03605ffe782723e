// The paper's window and view as the platform sees them, and the small tools that the gestures and the
// throw-away animations use: the part of a print above the screen's bottom, the pinned picture and the canvas.
#include "ScreenPaperTesting.h"

#include "Quillop/ScreenPaper/PixelIcons.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"

#include <QCoreApplication>
#include <QWheelEvent>

using namespace quillop;

namespace {

class PaperViewTest : public test::ScreenPaperTest {};

TEST_F(PaperViewTest, ThePanelIsAFramelessToolWindowThatNeverTakesFocus) {
    hang(100);
    PaperPanel& panel = *paper->panel();
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(panel.contentView(), paper->view());
    EXPECT_EQ(paper->view()->accessibleName(), "Prints from Quillop's virtual printer");
    // The paper below the buttons, hanging from the middle of its top edge with a soft shadow.
    const Layer& layer = *paper->view()->paper();
    ASSERT_EQ(paper->view()->layer()->sublayers().size(), 2u);
    EXPECT_EQ(paper->view()->layer()->sublayers()[0].get(), &layer);
    EXPECT_EQ(paper->view()->layer()->sublayers()[1], paper->view()->buttons().layer());
    EXPECT_EQ(layer.anchorPoint(), (Vec2{0.5, 1}));
    EXPECT_EQ(layer.shadowOpacity(), 0.3);
    EXPECT_EQ(layer.shadowRadius(), 5);
    EXPECT_EQ(layer.shadowOffset(), (Vec2{0, -2}));
    QPainterPath aboveTheEdge;
    aboveTheEdge.addRect(QRectF(0, 3, 222, 64));
    EXPECT_EQ(layer.shadowPath(), aboveTheEdge);
}

// A frame between whole pixels: the window takes the pixels around it and the layers keep to the frame.
TEST_F(PaperViewTest, AFrameBetweenWholePixelsKeepsTheLayersWhereTheFrameSays) {
    PaperPanel panel;
    auto* view = new LayerView();
    panel.setContentView(view);
    const QRectF primary = ScreenSpace::primaryGeometry();
    const double top = primary.height();
    panel.setFrame({100.5, top - 80.5, 250, 80.5});
    EXPECT_EQ(panel.frame(), (ScreenRect{100.5, top - 80.5, 250, 80.5}));
    EXPECT_EQ(panel.geometry(), QRect(100 + int(primary.x()), int(primary.y()), 251, 81));
    EXPECT_EQ(view->size(), QSize(251, 81));
    EXPECT_EQ(view->origin(), (Vec2{0.5, 0.5}));
    // The frame's top-left corner is the view's point (0, 80.5).
    EXPECT_EQ(view->toLayer(QPointF(0.5, 0)), (Vec2{0, 80.5}));
    EXPECT_EQ(view->fromLayer({0, 0}), QPointF(0.5, 80.5));
}

TEST_F(PaperViewTest, TheWheelScrollsByPixelsOrTenPointsANotch) {
    struct Case {
        QPoint pixels;
        QPoint angle;
        double delta;
    };
    for (const Case& c : {Case{{0, 3}, {0, 360}, 3}, Case{{}, {0, 360}, 30}, Case{{}, {0, -120}, -10},
                          Case{{}, {0, 60}, 5}, Case{{4, 0}, {0, 0}, 0}})
        EXPECT_EQ(PaperView::scrollDelta(c.pixels, c.angle), c.delta) << c.angle.y();

    // A wheel event on the view reaches the paper.
    remake({[] {
        Screen screen = test::laptopScreen();
        screen.visibleFrame.height = 900;
        screen.frame.height = 924;
        return screen;
    }()});
    hang(2966);
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -1200), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(paper->view(), &wheel);
    EXPECT_EQ(paper->pull(), 100);
}

TEST_F(PaperViewTest, ThePartOfAPrintAboveTheScreensBottom) {
    const ScreenPaper::Slot slot = *PaperSlot::of(test::laptopScreen());
    const RgbaPicture picture(100, 800);
    struct Case {
        ScreenRect frame;
        int rows;
        ScreenRect visible;
    };
    // 400 points from 120 below the screen's bottom to 280 above it: the top 290 points, 580 of 800 rows.
    for (const Case& c :
         {Case{{20, -120, 50, 400}, 580, {20, -10, 50, 290}}, Case{{20, 0, 50, 400}, 800, {20, 0, 50, 400}},
          Case{{20, -399, 50, 400}, 22, {20, -10, 50, 11}}}) {
        const auto [part, frame] = ScreenPaper::visiblePart(picture, c.frame, slot);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->height(), c.rows);
        EXPECT_EQ(part->width(), 100);
        EXPECT_EQ(frame, c.visible);
    }
    const auto [none, zero] = ScreenPaper::visiblePart(std::nullopt, {0, -10, 10, 10}, slot);
    EXPECT_FALSE(none);
    EXPECT_EQ(zero, ScreenRect{});
}

TEST_F(PaperViewTest, ThePinnedPictureCarriesThePinHead28DotsDown) {
    QImage sheet(468, 184, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(251, 250, 246));
    // Two pixels a point, half a point a dot: the head is 22 pixels square, its centre 28 pixels down.
    const std::optional<QImage> pinned = ScreenPaper::pinnedPicture(sheet, 2, 0.5);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->size(), sheet.size());
    const QImage head = pinHead()->convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const QRgb expected = qAlpha(head.pixel(x, y)) == 255 ? head.pixel(x, y) : qRgb(251, 250, 246);
            const QRgb shown = pinned->pixel(234 - 11 + 2 * x, 28 - 11 + 2 * y);
            EXPECT_EQ(shown, expected) << x << "," << y;
        }
    EXPECT_EQ(pinned->pixel(10, 10), qRgb(251, 250, 246));
    EXPECT_FALSE(ScreenPaper::pinnedPicture(QImage(), 2, 0.5));
}

TEST_F(PaperViewTest, ACanvasSpansTheScreenBelowTheSlotAndLetsThePointerThrough) {
    const ScreenPaper::Slot slot = *PaperSlot::of(test::laptopScreen());
    const ScreenPaper::Canvas canvas = ScreenPaper::makeCanvas(slot, 500, 1000);
    ASSERT_TRUE(canvas.panel);
    EXPECT_EQ(canvas.panel->frame(), (ScreenRect{500, 0, 500, 958}));
    EXPECT_TRUE(canvas.panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_FALSE(canvas.panel->isVisible());
    EXPECT_EQ(canvas.panel->contentView(), canvas.view);
    EXPECT_EQ(canvas.view->layer()->contentsScale(), 2);
    // Laid out before it shows: the animations place their layers by its bounds.
    EXPECT_EQ(canvas.view->layer()->bounds(), (CanvasRect{0, 0, 500, 958}));
}

} // namespace
