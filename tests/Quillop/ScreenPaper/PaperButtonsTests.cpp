/*
 * Exercises the strip of save, pin and shred tabs that lies on the paper: its geometry, hit
 * testing, frames, colours and rendered look. Each test sets the public state of a new
 * PaperButtons and reads the outcome from its layers. Points and frames are given in the
 * superlayer's coordinates, so those tests first put the strip on the paper with place(). Colours
 * are read only after refresh(), which brings the tabs in line with the highlighted and pressed
 * buttons.
 */
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/LayerTesting.h"
#include "Quillop/ScreenPaper/PaperButtons.h"

#include <gtest/gtest.h>

using namespace quillop;
using Button = PaperButtons::Button;

namespace {

class PaperButtonsTest : public test::LayerTest {
protected:
    PaperButtons buttons;
    std::shared_ptr<Layer> paper = Layer::make();

    // The strip shown on the paper with its bottom-left corner at (40, 100).
    void place() {
        paper->setFrame({0, 0, 444, 600});
        paper->addSublayer(buttons.layer());
        // The corner is away from the origin, so mixing up the strip's own coordinates with the
        // superlayer's changes the results.
        buttons.layer()->setFrame({40, 100, 176, 28});
        buttons.isShown = true;
    }
    QColor colourOf(Button button) const { return *buttons.tabs().at(button)->backgroundColor(); }
};

TEST_F(PaperButtonsTest, StartsHiddenWithThreeTabsAndTheirIcons) {
    EXPECT_FALSE(buttons.isShown);
    EXPECT_EQ(buttons.layer()->opacity(), 0);
    EXPECT_EQ(buttons.layer()->bounds(), (CanvasRect{0, 0, 176, 28}));
    ASSERT_EQ(buttons.tabs().size(), 3u);
    struct Case {
        Button button;
        CanvasRect frame;
        CanvasRect icon;
    };
    // Tabs are 52 wide with gaps of 10, so they start at 0, 62 and 124, and the last ends at 176.
    // Icons are centred and rounded down: (52 - 13) / 2 = 19.5 gives 19, and the narrower pin
    // gives 20.5 and so 20.
    for (const Case& c :
         {Case{Button::save, {0, 0, 52, 28}, {19, 7, 13, 13}}, Case{Button::pin, {62, 0, 52, 28}, {20, 7, 11, 13}},
          Case{Button::shred, {124, 0, 52, 28}, {19, 7, 13, 13}}}) {
        const auto& tab = buttons.tabs().at(c.button);
        EXPECT_EQ(tab->frame(), c.frame);
        EXPECT_EQ(tab->cornerRadius(), 7);
        EXPECT_EQ(tab->shadowOpacity(), 0.3);
        EXPECT_EQ(tab->shadowOffset(), (Vec2{0, -1}));
        ASSERT_EQ(tab->sublayers().size(), 1u);
        EXPECT_EQ(tab->sublayers()[0]->frame(), c.icon);
        EXPECT_EQ(tab->sublayers()[0]->magnificationFilter(), LayerFilter::nearest);
    }
}

TEST_F(PaperButtonsTest, PointsHitTheTabThatHoldsThem) {
    place();
    struct Case {
        double x, y;
        std::optional<Button> hit;
    };
    // A tab holds its left and bottom edges but not its right and top ones: 0 and 62 hit, while
    // 52, 176 and a height of 28 miss.
    for (const Case& c : {Case{0, 0, Button::save}, Case{51.9, 27.9, Button::save}, Case{52, 10, std::nullopt},
                          Case{57, 10, std::nullopt}, Case{61.9, 10, std::nullopt}, Case{62, 0, Button::pin},
                          Case{113.9, 14, Button::pin}, Case{124, 14, Button::shred}, Case{175.9, 14, Button::shred},
                          Case{176, 14, std::nullopt}, Case{100, 28, std::nullopt}, Case{100, -0.1, std::nullopt}})
        EXPECT_EQ(buttons.buttonAt({40 + c.x, 100 + c.y}), c.hit) << c.x << " " << c.y;

    // The point is 70 across and 10 up in the strip, inside the pin tab, so a miss can come only
    // from the state changed here.
    buttons.isShown = false;
    EXPECT_EQ(buttons.buttonAt({40 + 70, 110}), std::nullopt);
    buttons.isShown = true;
    buttons.layer()->removeFromSuperlayer();
    EXPECT_EQ(buttons.buttonAt({40 + 70, 110}), std::nullopt);
}

TEST_F(PaperButtonsTest, FramesAreInTheSuperlayersCoordinates) {
    place();
    // 40 for the strip plus 124 for the tab gives 164.
    EXPECT_EQ(buttons.frameOf(Button::shred), (CanvasRect{164, 100, 52, 28}));
    EXPECT_EQ(buttons.frameOf(Button::save), (CanvasRect{40, 100, 52, 28}));
    EXPECT_EQ(buttons.frameOf(std::nullopt), (CanvasRect{40, 100, 176, 28}));
}

TEST_F(PaperButtonsTest, PressedWinsOverHighlighted) {
    const QColor paper(251, 250, 246);
    const QColor light(238, 237, 232);
    const QColor dark(222, 221, 216);
    struct Case {
        std::optional<Button> highlighted;
        std::optional<Button> pressed;
        QColor save, pin, shred;
    };
    // One object runs through all cases, so a refresh must also clear the colours of the case
    // before: pin is dark in the second case and plain again in the third.
    for (const Case& c :
         {Case{std::nullopt, std::nullopt, paper, paper, paper}, Case{Button::pin, Button::pin, paper, dark, paper},
          Case{Button::save, std::nullopt, light, paper, paper},
          Case{Button::shred, Button::save, dark, paper, light}}) {
        buttons.highlighted = c.highlighted;
        buttons.pressed = c.pressed;
        buttons.refresh();
        EXPECT_EQ(colourOf(Button::save), c.save);
        EXPECT_EQ(colourOf(Button::pin), c.pin);
        EXPECT_EQ(colourOf(Button::shred), c.shred);
    }
}

// How the strip looks on the paper, with the pin tab under the pointer and the shred tab held down.
TEST_F(PaperButtonsTest, LooksLikeThreeTabsOnPaper) {
    paper->setBackgroundColor(QColor(251, 250, 246));
    paper->setFrame({0, 0, 196, 48});
    paper->addSublayer(buttons.layer());
    buttons.layer()->setFrame({10, 10, 176, 28});
    // The strip starts at opacity 0 and would be missing from the picture without this.
    buttons.layer()->setOpacity(1);
    buttons.highlighted = Button::pin;
    buttons.pressed = Button::shred;
    buttons.refresh();
    test::expectGolden("paper-buttons", LayerPainter::render(*paper, 196, 48, 2));
}

} // namespace
