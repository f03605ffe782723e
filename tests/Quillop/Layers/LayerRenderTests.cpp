#include "LayerTesting.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/ShapeLayer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>

using namespace quillop;
using quillop::test::expectGolden;

namespace {

constexpr int side = 60;    // points of every scene
constexpr double scale = 2; // pixels a point

// A picture of a few pixels in four colours: red, green / blue, white, each w / 2 × h / 2.
QImage quarters(int w = 2, int h = 2) {
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y,
                                y < h / 2 ? (x < w / 2 ? Qt::red : Qt::green) : (x < w / 2 ? Qt::blue : Qt::white));
    return image;
}

class LayerRenderTest : public test::LayerTest {
protected:
    std::shared_ptr<Layer> root = Layer::make();

    LayerRenderTest() {
        root->setBounds({0, 0, side, side});
        root->setPosition({side / 2.0, side / 2.0});
    }
    std::shared_ptr<Layer> add(CanvasRect frame, std::shared_ptr<Layer> to = {}) {
        auto layer = Layer::make();
        layer->setFrame(frame);
        (to ? to : root)->addSublayer(layer);
        return layer;
    }
    QImage render() const { return LayerPainter::render(*root, side, side, scale); }
    // The colour at a point of the root layer (y upward).
    QColor at(const QImage& image, double x, double y) const {
        return image.pixelColor(int(x * scale), int((side - y) * scale));
    }
};

TEST_F(LayerRenderTest, ShadowsOfPathsAndOfContents) {
    auto sheet = add({8, 14, 26, 38});
    sheet->setBackgroundColor(QColor(251, 250, 246));
    sheet->setShadowOpacity(0.3);
    sheet->setShadowRadius(5);
    sheet->setShadowOffset({0, -2});
    QPainterPath aboveEdge;
    aboveEdge.addRect(0, 3, 26, 35);
    sheet->setShadowPath(aboveEdge);

    auto tab = add({38, 30, 18, 12});
    tab->setBackgroundColor(QColor(238, 237, 232));
    tab->setCornerRadius(4);
    tab->setShadowOpacity(0.3);
    tab->setShadowRadius(3);
    tab->setShadowOffset({0, -1});
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, 18, 12), 4, 4);
    tab->setShadowPath(rounded);

    auto head = add({42, 8, 11, 11});
    head->setContents(quarters(4, 4));
    head->setMagnificationFilter(LayerFilter::nearest);
    head->setShadowOpacity(0.35);
    head->setShadowRadius(0.8);
    head->setShadowOffset({1, -1.5});

    const QImage image = render();
    expectGolden("shadows", image);
    // Shadow beside the sheet, none far above it.
    EXPECT_GT(at(image, 7, 30).alpha(), 20);
    EXPECT_EQ(at(image, 7, 30).red(), 0);
    EXPECT_EQ(at(image, 21, 58).alpha(), 0);
    EXPECT_EQ(at(image, 21, 30), QColor(251, 250, 246));
}

TEST_F(LayerRenderTest, NearestAndLinearMagnification) {
    auto sharp = add({4, 4, 24, 24});
    sharp->setContents(quarters());
    sharp->setMagnificationFilter(LayerFilter::nearest);
    auto soft = add({32, 4, 24, 24});
    soft->setContents(quarters());
    const QImage image = render();
    expectGolden("magnification", image);
    // Nearest: every pixel of a quarter is its colour, right up to the middle line.
    for (double x : {4.25, 15.75}) EXPECT_EQ(at(image, x, 27.75), QColor(Qt::red)) << x;
    EXPECT_EQ(at(image, 16.25, 27.75), QColor(Qt::green));
    EXPECT_EQ(at(image, 16.25, 4.25), QColor(Qt::white));
    // Linear blends across the middle.
    const QColor middle = at(image, 43.75, 16.25);
    EXPECT_GT(middle.red(), 60);
    EXPECT_GT(middle.blue(), 60);
}

TEST_F(LayerRenderTest, MasksClipTheLayerAndItsSublayers) {
    auto holder = add({10, 10, 40, 40});
    holder->setBackgroundColor(QColor(200, 60, 40));
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(40, 0);
    triangle.lineTo(20, 40);
    triangle.closeSubpath();
    holder->setMask(triangle);
    auto inside = add({0, 0, 40, 16}, holder);
    inside->setContents(quarters());
    inside->setMagnificationFilter(LayerFilter::nearest);
    auto clipped = add({-20, 30, 60, 20}, holder);
    clipped->setBackgroundColor(QColor(20, 80, 200));
    const QImage image = render();
    expectGolden("mask", image);
    EXPECT_EQ(at(image, 12, 46).alpha(), 0);           // beside the triangle's tip
    EXPECT_EQ(at(image, 30, 44), QColor(20, 80, 200)); // the sublayer inside the triangle
    EXPECT_EQ(at(image, 5, 45).alpha(), 0);            // the sublayer outside the holder, masked away
}

TEST_F(LayerRenderTest, RotationAtAChosenMomentOfAnAnimation) {
    auto card = add({15, 20, 30, 20});
    card->setContents(quarters());
    card->setMagnificationFilter(LayerFilter::nearest);
    card->setAllowsEdgeAntialiasing(true);
    card->setTransform(Matrix4::rotation({0, 0, 1}, 0.2));
    BasicAnimation turn("transform.rotation.z", std::nullopt, std::numbers::pi / 2);
    turn.duration = 1;
    card->addAnimation(turn);
    advance(0.5);
    // Half way from 0.2 to π/2, about the centre (30, 30).
    const double angle = 0.2 + (std::numbers::pi / 2 - 0.2) / 2;
    const QImage image = render();
    expectGolden("rotation", image);
    const Vec2 corner = card->convertPoint({30, 20}, *root); // model values: turned by 0.2 only
    EXPECT_NEAR(corner.x, 30 + 15 * std::cos(0.2) - 10 * std::sin(0.2), 1e-9);
    // The presentation's turned corner (top right of the card) carries white's neighbour, green.
    const double cx = 30 + 13 * std::cos(angle) - 8 * std::sin(angle);
    const double cy = 30 + 13 * std::sin(angle) + 8 * std::cos(angle);
    EXPECT_EQ(at(image, cx, cy), QColor(Qt::green));
}

TEST_F(LayerRenderTest, PerspectiveCornersLandWhereTheyProject) {
    auto sheet = add({10, 10, 40, 40});
    sheet->setBackgroundColor(QColor(40, 160, 90));
    sheet->setTransform(perspective(100) * Matrix4::rotation({0, 1, 0}, 0.6));
    const QImage image = render();
    expectGolden("perspective", image);
    // A corner (±20, ±20, 0) about the centre turns about y to (20 cos θ, y, -20 sin θ) for x = 20, then
    // divides by w = 1 - z / 100: the far edge shrinks toward the centre, the near edge grows.
    const double c = std::cos(0.6);
    const double s = std::sin(0.6);
    auto project = [&](double x, double y) {
        const double z = -x * s;      // the turn about y takes the right edge away from the eye
        const double w = 1 - z / 100; // the perspective entry, -1/100, feeds z into w
        return Vec2{30 + x * c / w, 30 + y / w};
    };
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{20, 20}, {20, -20}, {-20, 20}, {-20, -20}}) {
        const Vec2 expected = project(x, y);
        const Vec2 mapped = sheet->convertPoint({x + 20, y + 20}, *root);
        EXPECT_NEAR(mapped.x, expected.x, 1e-9) << x << " " << y;
        EXPECT_NEAR(mapped.y, expected.y, 1e-9) << x << " " << y;
        // Just inside the corner the sheet shows; just outside, nothing.
        const Vec2 inward{30 + (expected.x - 30) * 0.95, 30 + (expected.y - 30) * 0.95};
        const Vec2 outward{30 + (expected.x - 30) * 1.05, 30 + (expected.y - 30) * 1.05};
        EXPECT_EQ(at(image, inward.x, inward.y), QColor(40, 160, 90)) << x << " " << y;
        EXPECT_EQ(at(image, outward.x, outward.y).alpha(), 0) << x << " " << y;
    }
}

TEST_F(LayerRenderTest, ShapeLayersFillAndStrokeTheirPaths) {
    auto shape = ShapeLayer::make();
    shape->setFrame({0, 0, side, side});
    QPainterPath cross;
    cross.moveTo(10, 10);
    cross.lineTo(50, 50);
    cross.moveTo(10, 50);
    cross.lineTo(50, 10);
    shape->setPath(cross);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(QColor(35, 35, 38));
    shape->setLineWidth(2);
    root->addSublayer(shape);
    const QImage image = render();
    EXPECT_EQ(at(image, 30, 30), QColor(35, 35, 38));
    EXPECT_EQ(at(image, 30, 20).alpha(), 0);
    EXPECT_EQ(at(image, 20.1, 20.1), QColor(35, 35, 38));
}

// Contents are read only where they show: a tall picture scrolled far down draws its rows there exactly.
TEST_F(LayerRenderTest, TallContentsDrawThroughTheirVisiblePart) {
    QImage tall(4, 4000, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < tall.height(); ++y)
        for (int x = 0; x < tall.width(); ++x) tall.setPixelColor(x, y, QColor(y % 256, (y / 256) * 16, 100));
    auto paper = Layer::make();
    paper->setContents(tall);
    paper->setMagnificationFilter(LayerFilter::nearest);
    paper->setMinificationFilter(LayerFilter::linear);
    // One picture row a point: rows 3000 ... 3059 of the picture fill the scene from its top.
    paper->setAnchorPoint({0.5, 1});
    paper->setBounds({0, 0, side, 4000});
    paper->setPosition({side / 2.0, side + 3000});
    root->addSublayer(paper);
    const QImage image = render();
    for (int row : {0, 17, 59}) {
        const QColor expected(((3000 + row) % 256), ((3000 + row) / 256) * 16, 100);
        EXPECT_EQ(image.pixelColor(10, row * 2), expected) << row;
        EXPECT_EQ(image.pixelColor(100, row * 2 + 1), expected) << row;
    }
}

// A translucent layer is composed first: where its sublayers overlap, one shows, not the two added.
TEST_F(LayerRenderTest, OpacityAppliesToTheComposedGroup) {
    auto group = add({10, 10, 40, 40});
    group->setOpacity(0.5);
    auto back = add({0, 0, 30, 30}, group);
    back->setBackgroundColor(Qt::red);
    auto front = add({10, 10, 30, 30}, group);
    front->setBackgroundColor(Qt::blue);
    front->setZPosition(-1); // drawn first despite being added last
    const QImage image = render();
    const QColor overlap = at(image, 30, 30);
    EXPECT_NEAR(overlap.alphaF(), 0.5, 0.01);
    EXPECT_GE(overlap.red(), 250); // red over blue
    EXPECT_LE(overlap.blue(), 5);
    EXPECT_NEAR(at(image, 45, 45).alphaF(), 0.5, 0.01);
    group->setHidden(true);
    EXPECT_EQ(render().pixelColor(60, 60).alpha(), 0);
}

} // namespace
