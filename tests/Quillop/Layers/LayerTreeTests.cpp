/*
 * Checks the layer tree's geometry, its ownership and the painting of it in a widget. The first
 * tests compare frames and converted points with values worked out by hand, for layers that are
 * moved, scrolled or turned. The view tests then put layers into a widget, move them with
 * advance() and look at the pixels or at the regions repainted. Layer coordinates run upward and
 * widget coordinates downward, so expected rows are flipped by the view's height.
 */
#include "LayerTesting.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>

#include <numbers>

using namespace quillop;

namespace {

class LayerTreeTest : public test::LayerTest {};

TEST_F(LayerTreeTest, FramesFollowTheAnchorPoint) {
    const auto layer = Layer::make();
    layer->setAnchorPoint({0.5, 1});
    layer->setFrame({10, 20, 100, 50});
    // The position is where the anchor point lies in the frame: x = 10 + 0.5 × 100 = 60, y = 20 +
    // 1 × 50 = 70.
    EXPECT_EQ(layer->position(), (Vec2{60, 70}));
    EXPECT_EQ(layer->bounds(), (CanvasRect{0, 0, 100, 50}));
    EXPECT_EQ(layer->frame(), (CanvasRect{10, 20, 100, 50}));
    layer->setAnchorPoint({0, 0});
    // Changing the anchor keeps the position, so the frame moves: its origin now lies at (60, 70).
    EXPECT_EQ(layer->frame(), (CanvasRect{60, 70, 100, 50}));
}

TEST_F(LayerTreeTest, PointsAndRectanglesConvertThroughTheTree) {
    const auto root = Layer::make();
    root->setFrame({0, 0, 400, 300});
    const auto strip = Layer::make();
    strip->setFrame({100, 50, 176, 28});
    root->addSublayer(strip);
    const auto tab = Layer::make();
    tab->setFrame({62, 0, 52, 28});
    strip->addSublayer(tab);
    // A sublayer's coordinates start at its superlayer's bounds origin.
    EXPECT_EQ(tab->convertPoint({0, 0}, *root), (Vec2{162, 50}));
    // The inverse path: 170 - 100 - 62 = 8 and 60 - 50 - 0 = 10.
    EXPECT_EQ(root->convertPoint({170, 60}, *tab), (Vec2{8, 10}));
    EXPECT_EQ(tab->convertPointFrom({170, 60}, *root), (Vec2{8, 10}));
    // A bounds origin of 10 scrolls the sublayers left by 10, so 162 becomes 152.
    strip->setBounds({10, 0, 176, 28});
    EXPECT_EQ(tab->convertPoint({0, 0}, *root), (Vec2{152, 50}));
    // A quarter turn of the strip about its centre.
    strip->setBounds({0, 0, 176, 28});
    strip->setTransform(Matrix4::rotation({0, 0, 1}, std::numbers::pi / 2));
    // The strip's centre is (188, 64) in the root. The tab spans ±26 by ±14 about it, and the turn
    // swaps these: x from 174 to 202, y from 38 to 90.
    const CanvasRect turned = tab->convertRect({0, 0, 52, 28}, *root);
    EXPECT_NEAR(turned.width, 28, 1e-9);
    EXPECT_NEAR(turned.height, 52, 1e-9);
    EXPECT_NEAR(turned.x, 174, 1e-9);
    EXPECT_NEAR(turned.y, 38, 1e-9);
}

TEST_F(LayerTreeTest, SublayersMoveBetweenSuperlayers) {
    const auto a = Layer::make();
    const auto b = Layer::make();
    auto child = Layer::make();
    a->addSublayer(child);
    b->addSublayer(child);
    EXPECT_TRUE(a->sublayers().empty());
    ASSERT_EQ(b->sublayers().size(), 1u);
    EXPECT_EQ(child->superlayer(), b.get());
    const std::weak_ptr<Layer> weak = child;
    child.reset();
    EXPECT_FALSE(weak.expired()); // its superlayer keeps it
    // The pointer from lock() lives until the end of this statement, so the layer outlasts its own
    // removal and is gone by the next line.
    weak.lock()->removeFromSuperlayer();
    EXPECT_TRUE(weak.expired());
    EXPECT_DEATH(a->addSublayer(a), "itself");
}

// The view's root fills it, y upward; what a tick moves is what the view paints.
TEST_F(LayerTreeTest, AViewShowsItsTreeAsItMoves) {
    LayerView view;
    view.resize(80, 60);
    view.show();
    EXPECT_EQ(view.layer()->frame(), (CanvasRect{0, 0, 80, 60}));
    EXPECT_EQ(view.toLayer(QPointF(10, 15)), (Vec2{10, 45}));
    EXPECT_EQ(view.fromLayer({10, 45}), QPointF(10, 15));

    const auto block = Layer::make();
    block->setFrame({0, 0, 20, 20});
    block->setBackgroundColor(Qt::red);
    view.layer()->addSublayer(block);
    BasicAnimation slide("position.x", 10.0, 70.0);
    slide.duration = 1;
    block->addAnimation(slide);
    advance(0.5);
    // At half time the block is centred on x = 40, covering columns 30 to 50 and the bottom 20
    // rows. Column 15 lies in its model frame, which must not show.
    const QImage grabbed = view.grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(40, 50), QColor(Qt::red));
    EXPECT_EQ(grabbed.pixelColor(15, 50).alpha(), 0);
}

// A view that notes the parts it was asked to paint.
class WatchedView : public LayerView {
public:
    // Adds up over all paint events until a test clears it.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        LayerView::paintEvent(event);
    }
};

// A moving layer has the view repaint where it was and where it is, not the whole view; a layer that
// leaves has its old place repainted.
TEST_F(LayerTreeTest, AViewRepaintsOnlyWhatMoved) {
    WatchedView view;
    view.resize(300, 200);
    view.show();
    const auto still = Layer::make();
    still->setFrame({200, 20, 80, 160});
    still->setBackgroundColor(Qt::blue);
    view.layer()->addSublayer(still);
    const auto block = Layer::make();
    block->setFrame({20, 150, 20, 20});
    block->setBackgroundColor(Qt::red);
    view.layer()->addSublayer(block);
    advance(0.1);
    // Delivers the paints owed to showing the view and adding the layers, so that the record
    // cleared next holds only what the animation causes.
    QCoreApplication::processEvents();
    view.painted = QRegion();

    BasicAnimation slide("position.x", 30.0, 90.0);
    slide.duration = 1;
    block->addAnimation(slide);
    advance(0.5);
    QCoreApplication::processEvents();
    // Half way, at x = 60: columns 50 ... 70; widget y is downward, so rows 30 ... 50.
    EXPECT_TRUE(view.painted.contains(QRect(50, 30, 20, 20))) << "where it is now";
    EXPECT_FALSE(view.painted.intersects(QRect(200, 20, 80, 160))) << "the still layer";
    EXPECT_FALSE(view.painted.intersects(QRect(0, 60, 300, 140))) << "below the moving band";

    // Cleared before the removal, or the slide's own repaints would satisfy the check below.
    view.painted = QRegion();
    block->removeFromSuperlayer();
    advance(0.6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.painted.contains(QRect(50, 30, 20, 20)));
    EXPECT_EQ(view.grab().toImage().pixelColor(60, 40).alpha(), 0);
}

} // namespace
