#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerTesting.h"
#include "Quillop/Throwaway/LetGo.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace quillop;

namespace {

class LetGoTest : public test::LayerTest {
protected:
    // A canvas 600 points tall and a picture 200 pixels tall hung as 100 points: torn edges of 3 points.
    std::shared_ptr<Layer> canvas = [] {
        auto layer = Layer::make();
        layer->setFrame({0, 0, 400, 600});
        return layer;
    }();
    QImage picture = [] {
        QImage image(180, 200, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(251, 250, 246));
        return image;
    }();
    CanvasRect hung{40, 480, 90, 100};
};

// The sheet holds still for 0.06 s, then eases out into its resting place over 0.3 s: at 0.2 s it has come
// 1 − (8/15)³ of the way.
TEST_F(LetGoTest, TheSheetEasesDownIntoItsRestingFrame) {
    struct Case {
        bool stub;
        double elapsed;
        double y;
    };
    const double down = 1 - 512.0 / 3375;
    for (const Case& c : {Case{true, 0, 480}, Case{true, 0.06, 480}, Case{true, 0.2, 480 - 6 * down},
                          Case{true, 0.36, 474}, Case{true, 0.46, 474}, Case{false, 0, 480}, Case{false, 0.06, 480},
                          Case{false, 0.2, 480 - 3 * down}, Case{false, 0.36, 477}, Case{false, 0.46, 477}}) {
        SCOPED_TRACE(testing::Message() << "stub " << c.stub << " at " << c.elapsed);
        auto layer = Layer::make();
        layer->setFrame({0, 0, 400, 600});
        LetGo letGo(picture, layer, c.stub, hung, 2);
        letGo.step(c.elapsed);
        const CanvasRect sheet = letGo.sheet()->frame();
        EXPECT_NEAR(sheet.y, c.y, 1e-9);
        EXPECT_DOUBLE_EQ(sheet.x, 40);
        EXPECT_DOUBLE_EQ(sheet.width, 90);
        EXPECT_DOUBLE_EQ(sheet.height, 100);
        EXPECT_DOUBLE_EQ(letGo.frame().y, c.stub ? 474 : 477);
    }
}

TEST_F(LetGoTest, WithoutAStubOnlyTheSheetShowsAndMoves) {
    LetGo letGo(picture, canvas, false, hung, 2);
    EXPECT_EQ(letGo.after(), nullptr);
    ASSERT_EQ(canvas->sublayers().size(), 1u);
    EXPECT_EQ(canvas->sublayers()[0], letGo.sheet());
    letGo.step(0.3);
    EXPECT_EQ(canvas->sublayers().size(), 1u);
    EXPECT_EQ(letGo.sheet()->contents(), picture);
    EXPECT_EQ(letGo.sheet()->magnificationFilter(), LayerFilter::nearest);
    EXPECT_EQ(letGo.sheet()->contentsScale(), 2);
}

// The stub covers the strip from the middle of the sheet's torn top edge (1.5 points into it) to 10 points
// above the canvas, under the sheet, and speeds up until its bottom is 1 point above the canvas's top.
TEST_F(LetGoTest, TheStubSlidesUpOutOfTheCanvas) {
    LetGo letGo(picture, canvas, true, hung, 2);
    ASSERT_NE(letGo.after(), nullptr);
    ASSERT_EQ(canvas->sublayers().size(), 2u);
    EXPECT_EQ(canvas->sublayers()[0], letGo.after());
    EXPECT_EQ(canvas->sublayers()[1], letGo.sheet());
    EXPECT_EQ(letGo.after()->frame(), (CanvasRect{40, 578.5, 90, 31.5}));
    EXPECT_EQ(letGo.after()->backgroundColor(), QColor(251, 250, 246));
    EXPECT_DOUBLE_EQ(letGo.afterFrom(), 578.5);
    EXPECT_DOUBLE_EQ(letGo.afterIn(), 22.5);

    letGo.step(0.21); // half way: a quarter of the travel
    EXPECT_NEAR(letGo.after()->frame().y, 578.5 + 22.5 / 4, 1e-9);
    letGo.step(0.4);
    EXPECT_DOUBLE_EQ(letGo.after()->frame().y, 601);
    EXPECT_DOUBLE_EQ(letGo.after()->frame().height, 31.5);
}

// A canvas that ends below the stub's start leaves it 10 points tall, and it travels 1 point.
TEST_F(LetGoTest, ACanvasWithoutRoomAboveGivesATenPointStub) {
    auto low = Layer::make();
    low->setFrame({0, 0, 400, 560});
    LetGo letGo(picture, low, true, hung, 2);
    EXPECT_EQ(letGo.after()->frame(), (CanvasRect{40, 578.5, 90, 10}));
    EXPECT_DOUBLE_EQ(letGo.afterIn(), 1);
    letGo.step(1);
    EXPECT_DOUBLE_EQ(letGo.after()->frame().y, 579.5);
}

TEST_F(LetGoTest, TheTornEdgesCastNoShadow) {
    LetGo letGo(picture, canvas, false, hung, 2);
    const Layer& sheet = *letGo.sheet();
    ASSERT_TRUE(sheet.shadowPath().has_value());
    EXPECT_DOUBLE_EQ(letGo.edge(), 3);
    EXPECT_EQ(sheet.shadowPath()->boundingRect(), QRectF(0, 3, 90, 94));
    EXPECT_EQ(sheet.shadowOpacity(), 0.3);
    EXPECT_EQ(sheet.shadowRadius(), 5);
    EXPECT_EQ(sheet.shadowOffset(), (Vec2{0, -2}));
}

// Finished, the sheet rests blank where it came to rest, its shadow fading over 0.25 s, the stub hidden.
TEST_F(LetGoTest, FinishingParksTheSheetBlankAndFadesItsShadow) {
    LetGo letGo(picture, canvas, true, hung, 2);
    letGo.step(0.1);
    letGo.finish();
    const Layer& sheet = *letGo.sheet();
    EXPECT_NEAR(sheet.frame().y, 474, 1e-9);
    EXPECT_TRUE(sheet.contents().isNull());
    EXPECT_EQ(sheet.shadowOpacity(), 0);
    EXPECT_TRUE(sheet.hasAnimation("fade"));
    EXPECT_TRUE(letGo.after()->isHidden());
    EXPECT_NEAR(sheet.presentation().shadowOpacity, 0.3, 1e-9);
    advance(0.13);
    EXPECT_NEAR(sheet.presentation().shadowOpacity, 0.3 * (1 - 0.13 / 0.25), 1e-9);
    advance(0.2);
    EXPECT_FALSE(sheet.hasAnimation("fade"));
    EXPECT_EQ(sheet.presentation().shadowOpacity, 0);
}

} // namespace
