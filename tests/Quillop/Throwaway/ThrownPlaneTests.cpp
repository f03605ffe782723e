#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PaperModels/WordSources.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/LayerTesting.h"
#include "Quillop/Layers/ShapeLayer.h"
#include "Quillop/ScreenPaper/QtScreens.h"
#include "Quillop/Throwaway/ThrownPlane.h"
#include "ThrowStage.h"

#include <QCursor>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillop;

namespace {

class ThrownPlaneTest : public test::LayerTest {
protected:
    // A print 150 × 200 points at 2 pixels a point, on a canvas of 800 × 600 points in no window.
    std::unique_ptr<ThrownPlane> fold() {
        return ThrownPlane::start(
            canvas.get(), test::bandedPaper(300, 400), frame, {300, 500}, 2, false, [this] { ++done; }, random);
    }
    // The driver's callback as the link calls it, for a frame shown `t` seconds after the first tick's.
    void tickAt(ThrownPlane& plane, double t) { plane.tick({t - 1.0 / 60, t}); }

    test::SeededWords random{0x91A7E};
    CanvasRect frame{200, 250, 150, 200};
    std::unique_ptr<LayerView> canvas = test::windowlessCanvas(800, 600);
    int done = 0;
};

TEST_F(ThrownPlaneTest, NoPlaneOfAnEmptyPicture) {
    EXPECT_FALSE(ThrownPlane::start(
        canvas.get(), std::make_shared<const RgbaPicture>(0, 0), frame, {}, 2, false, [this] { ++done; }, random));
    EXPECT_FALSE(ThrownPlane::start(
        canvas.get(), nullptr, frame, {}, 2, false, [this] { ++done; }, random));
    EXPECT_TRUE(canvas->layer()->sublayers().empty());
    advance(1);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// One group per facet over the let-go sheet, hidden until the let-go ends: the mask is the facet's outline
// pushed out 0.4 points from its centre; then the print, the shade and, for facets on the paper's sides, the
// edges in ink at alpha 0.2.
TEST_F(ThrownPlaneTest, EachFacetIsAGroupOverTheSheet) {
    const auto plane = fold();
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->plane().nose(), PaperPlane::Nose::down) << "taller than wide";
    const auto& facets = plane->plane().facets();
    ASSERT_EQ(plane->facets().size(), facets.size());
    EXPECT_EQ(plane->pilot().moment().position, (Vec2{plane->letGo().frame().minX() + plane->plane().middle().x,
                                                      plane->letGo().frame().minY() + plane->plane().middle().y}));
    // Over the let-go sheet, the layer that draws the facets, in the canvas's own coordinates.
    const auto& canvasLayers = plane->canvasLayer()->sublayers();
    ASSERT_EQ(canvasLayers.size(), 2u);
    EXPECT_EQ(canvasLayers.front(), plane->letGo().sheet());
    EXPECT_EQ(canvasLayers.back(), plane->facetsLayer());
    EXPECT_TRUE(toSuperlayer(plane->facetsLayer()->model()).isIdentity());
    const auto& layers = plane->facetsLayer()->sublayers();
    ASSERT_EQ(layers.size(), facets.size());
    int withEdges = 0;
    for (std::size_t i = 0; i < facets.size(); ++i) {
        SCOPED_TRACE(i);
        const ThrownPlane::Facet& f = plane->facets()[i];
        EXPECT_EQ(layers[i], f.layer);
        EXPECT_TRUE(f.layer->isHidden());
        EXPECT_EQ(f.layer->anchorPoint(), (Vec2{0, 0}));
        EXPECT_EQ(f.layer->bounds(), (CanvasRect{0, 0, 150, 200}));
        ASSERT_TRUE(f.layer->mask());
        const QPolygonF mask = f.layer->mask()->toFillPolygon();
        const Vec2 c = centroid(facets[i]);
        for (const Vec2& corner : facets[i].corners) {
            const Vec2 out = corner + unit(corner - c) * 0.4;
            EXPECT_TRUE(std::any_of(
                mask.begin(), mask.end(),
                [&](const QPointF& p) { return std::abs(p.x() - out.x) < 1e-9 && std::abs(p.y() - out.y) < 1e-9; }))
                << corner.x << ", " << corner.y;
        }
        const auto& parts = f.layer->sublayers();
        ASSERT_EQ(parts.size(), facets[i].edges.empty() ? 2u : 3u);
        EXPECT_EQ(parts[0], f.picture);
        EXPECT_EQ(parts[1], f.shade);
        // The part of the print under the facet's outline, two pixels wider, over that part of the sheet.
        const QRectF outline = f.layer->mask()->boundingRect();
        const CanvasRect part = f.picture->frame();
        EXPECT_EQ(f.picture->contents(), f.front);
        EXPECT_EQ(f.front.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(f.front.size(), QSize(int(std::lround(part.width * 2)), int(std::lround(part.height * 2))));
        EXPECT_LE(part.minX(), std::max(0.0, outline.left() - 0.5));
        EXPECT_GE(part.maxX(), std::min(150.0, outline.right() + 0.5));
        EXPECT_LE(part.minY(), std::max(0.0, outline.top() - 0.5));
        EXPECT_GE(part.maxY(), std::min(200.0, outline.bottom() + 0.5));
        const QImage whole =
            plane->front().copy(int(std::lround(part.minX() * 2)), int(std::lround((200 - part.maxY()) * 2)),
                                f.front.width(), f.front.height());
        EXPECT_EQ(f.front, whole);
        EXPECT_EQ(f.shade->frame(), part);
        EXPECT_EQ(f.back.size(), f.front.size());
        EXPECT_EQ(f.picture->magnificationFilter(), LayerFilter::linear);
        EXPECT_EQ(f.shade->opacity(), 0);
        if (facets[i].edges.empty()) continue;
        ++withEdges;
        const auto* lines = dynamic_cast<const ShapeLayer*>(parts[2].get());
        ASSERT_NE(lines, nullptr);
        EXPECT_FALSE(lines->fillColor());
        ASSERT_TRUE(lines->strokeColor());
        EXPECT_EQ(lines->strokeColor()->rgb(), qRgb(35, 35, 38));
        EXPECT_NEAR(lines->strokeColor()->alphaF(), 0.2, 0.003);
        EXPECT_EQ(lines->path().elementCount(), 2 * int(facets[i].edges.size()));
    }
    EXPECT_GT(withEdges, 0);
    EXPECT_LT(withEdges, int(facets.size()));
}

// At fold times 0, 0.7 and 1.5 each facet's corners, as the toolkit draws them on the canvas, are `seen`'s,
// projected from 1000 points in front of the plane's centre; later entries of `seen` are drawn over earlier
// ones; back facets show the back of the paper and a shade of at least 0.04.
TEST_F(ThrownPlaneTest, TheFacetsAreDrawnWhereTheModelSeesThem) {
    const auto plane = fold();
    tickAt(*plane, 0);
    tickAt(*plane, 0.3);
    EXPECT_TRUE(plane->facets()[0].layer->isHidden());
    // Flat at the start, the sheet lies exactly over the resting let-go sheet.
    tickAt(*plane, 0.46);
    const CanvasRect rest = plane->letGo().frame();
    for (const ThrownPlane::Facet& f : plane->facets()) {
        const QTransform drawn = toSuperlayer(f.layer->model());
        for (const QPointF corner : {QPointF(0, 0), QPointF(150, 200)}) {
            const QPointF p = drawn.map(corner);
            EXPECT_NEAR(p.x(), rest.minX() + corner.x(), 1e-6);
            EXPECT_NEAR(p.y(), rest.minY() + corner.y(), 1e-6);
        }
    }
    int backs = 0;
    for (const double t : {0.0, 0.7, 1.5}) {
        SCOPED_TRACE(t);
        tickAt(*plane, 0.46 + t);
        const PaperPlane::Pilot::Moment& moment = plane->pilot().moment();
        const auto seen = plane->plane().seen(ThrownPlane::view(plane->plane(), moment), t, {0, 0, 1000});
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const ThrownPlane::Facet& f = plane->facets()[std::size_t(seen[i].index)];
            EXPECT_FALSE(f.layer->isHidden());
            EXPECT_EQ(f.layer->zPosition(), double(i));
            const QTransform drawn = toSuperlayer(f.layer->model());
            for (const Vec2& corner : plane->plane().facets()[std::size_t(seen[i].index)].corners) {
                const Vec3 q = seen[i].transform.apply({corner.x, corner.y, 0});
                const double w = 1 - q.z / 1000;
                const QPointF p = drawn.map(QPointF(corner.x, corner.y));
                EXPECT_NEAR(p.x(), moment.position.x + q.x / w, 1e-6);
                EXPECT_NEAR(p.y(), moment.position.y + q.y / w, 1e-6);
            }
            EXPECT_NEAR(f.shade->opacity(), ThrownPlane::shadeOpacity(seen[i].normal, seen[i].front), 1e-12);
            EXPECT_EQ(f.picture->contents(), seen[i].front ? f.front : f.back);
            if (!seen[i].front) {
                ++backs;
                EXPECT_GE(f.shade->opacity(), 0.04);
            }
        }
    }
    EXPECT_GT(backs, 0) << "the folded plane shows the back of the paper";
}

// The facets layer draws what the painter's own perspective drawing draws of the same groups, a torn print
// included: at moments of the folding and of the flight hardly a pixel differs by more than a few levels (a
// pixel on an outline may fall to its other side), and none differs much inside the paper.
TEST_F(ThrownPlaneTest, TheFacetsLayerDrawsWhatThePainterWould) {
    for (const bool torn : {false, true}) {
        SCOPED_TRACE(torn);
        const auto picture = torn ? test::tornPrint(test::shoppingList(4), 2) : test::bandedPaper(300, 400);
        const CanvasRect at{200, 80, picture->width() / 2.0, picture->height() / 2.0};
        const std::unique_ptr<LayerView> canvas = test::windowlessCanvas(800, 600);
        const auto plane = ThrownPlane::start(
            canvas.get(), picture, at, {300, 500}, 2, false, [this] { ++done; }, random);
        ASSERT_TRUE(plane);
        for (const double t : {0.5, 0.7, 1.0, 1.2, 1.45, 1.96, 2.3, 2.6}) {
            SCOPED_TRACE(t);
            tickAt(*plane, t);
            const QImage drawn = LayerPainter::render(*canvas->layer(), 800, 600, 2);
            // The same groups in a plain layer, which the painter draws one by one.
            const auto plain = Layer::make();
            plain->setBounds(plane->facetsLayer()->bounds());
            plain->setAnchorPoint({0, 0});
            plain->setPosition(plane->facetsLayer()->position());
            for (const ThrownPlane::Facet& f : plane->facets()) plain->addSublayer(f.layer);
            canvas->layer()->addSublayer(plain);
            const QImage painted = LayerPainter::render(*canvas->layer(), 800, 600, 2);
            plain->removeFromSuperlayer();
            for (const ThrownPlane::Facet& f : plane->facets()) plane->facetsLayer()->addSublayer(f.layer);
            int shown = 0;
            int apart = 0;
            int far = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb a = drawn.pixel(x, y);
                    const QRgb b = painted.pixel(x, y);
                    shown += qAlpha(a) > 0 || qAlpha(b) > 0;
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    apart += d > 6;
                    far += d > 6 && qAlpha(a) == 255 && qAlpha(b) == 255;
                }
            EXPECT_GT(shown, 1000);
            EXPECT_LT(apart, shown / 50) << shown;
            EXPECT_LT(far, shown / 200) << shown;
        }
    }
}

// The shade: none for a facet facing the viewer or the light, up to about two thirds turned away from the
// light; 0.04 more on the back.
TEST(ThrownPlaneShade, OpacityFromTheNormal) {
    const Vec3 l = ThrownPlane::light();
    EXPECT_NEAR(l.x, -0.2491, 1e-4);
    EXPECT_NEAR(l.y, 0.4983, 1e-4);
    EXPECT_NEAR(l.z, 0.8305, 1e-4);
    struct Case {
        Vec3 normal;
        bool front;
        double opacity;
    };
    for (const Case& c : {Case{{0, 0, 1}, true, 0}, Case{{0, 0, 1}, false, 0.04}, Case{l, true, 0},
                          Case{-l, true, 0.3 * (l.z + 1) / l.z}, Case{{1, 0, 0}, true, 0.3 * (l.z - l.x) / l.z},
                          Case{{0, 1, 0}, false, 0.04 + 0.3 * (l.z - l.y) / l.z}}) {
        EXPECT_NEAR(ThrownPlane::shadeOpacity(c.normal, c.front), c.opacity, 1e-12)
            << c.normal.x << ", " << c.normal.y << ", " << c.normal.z;
    }
    EXPECT_NEAR(ThrownPlane::shadeOpacity(-l, true), 0.661, 0.001);
}

// The back of the paper and the silhouette, by pixel: transparent stays transparent.
TEST(ThrownPlaneImages, BackAndSilhouette) {
    QImage picture(3, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(35, 35, 38, 255));
    picture.setPixel(2, 0, qRgba(100, 100, 98, 128));
    const QImage back = ThrownPlane::backImage(picture);
    const QImage shade = ThrownPlane::shadeImage(picture);
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.pixel(0, 0), qRgba(0, 0, 0, 0));
    // Over ink: 0.85 of the warm white.
    EXPECT_NEAR(qRed(back.pixel(1, 0)), 0.85 * 0.93 * 255 + 0.15 * 35, 1.5);
    EXPECT_NEAR(qBlue(back.pixel(1, 0)), 0.85 * 0.9 * 255 + 0.15 * 38, 1.5);
    EXPECT_EQ(qAlpha(back.pixel(1, 0)), 255);
    EXPECT_NEAR(qAlpha(back.pixel(2, 0)), 128, 1);
    EXPECT_EQ(shade.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(shade.pixel(1, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qRed(shade.pixel(2, 0)), 0);
    EXPECT_NEAR(qAlpha(shade.pixel(2, 0)), 128, 1);
    EXPECT_TRUE(ThrownPlane::backImage(QImage()).isNull());
}

// While folding, the pointer is ignored and the pilot waits; the flight starts 0.05 s after the folding ends;
// a stall moves it on by 0.1 s at most; it is gone, with one `done`, within the longest flight.
TEST_F(ThrownPlaneTest, ThePlaneFoldsInPlaceThenFlies) {
    QtScreens screens;
    test::ThrowStage stage(*PaperSlot::of(screens.main()), test::shoppingList(3), false);
    auto plane = ThrownPlane::start(stage.view(), stage.picture, stage.frame, {10, 10}, stage.scale, false,
                                    stage.onDone(), random);
    ASSERT_TRUE(plane);
    const PaperPlane::Pilot::Moment resting = plane->pilot().moment();
    QCursor::setPos(5, 5);
    for (const double t : {0.0, 0.5, 1.0, 1.5, 1.96, 2.0}) tickAt(*plane, t);
    EXPECT_EQ(plane->pilot().time(), 0);
    EXPECT_EQ(plane->pilot().moment(), resting);
    tickAt(*plane, 2.02);
    EXPECT_NEAR(plane->pilot().time(), 0.02, 1e-9);
    tickAt(*plane, 7);
    EXPECT_NEAR(plane->pilot().time(), 0.12, 1e-9) << "a stall";
    double t = 7;
    while (stage.done == 0 && t < 2.01 + PaperPlane::Pilot::longestFlight + 0.5) tickAt(*plane, t += 1.0 / 60);
    EXPECT_EQ(stage.done, 1);
    EXPECT_TRUE(plane->pilot().isGone());
    EXPECT_LE(plane->pilot().time(), PaperPlane::Pilot::longestFlight + 1e-9);
    tickAt(*plane, t + 1);
    EXPECT_EQ(stage.done, 1);
}

// Without a window the pilot flies without a pointer, never following it.
TEST_F(ThrownPlaneTest, WithoutAWindowThePilotFliesWithoutAPointer) {
    auto plane = fold();
    QCursor::setPos(400, 300);
    for (double t = 0; done == 0 && t < 40; t += 1.0 / 30) {
        tickAt(*plane, t);
        ASSERT_FALSE(plane->pilot().mouse().has_value());
    }
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(plane->pilot().followed());
}

} // namespace
