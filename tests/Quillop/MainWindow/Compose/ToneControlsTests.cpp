// The tone rows over a tone that the test keeps, as the AirPrint settings keep theirs: each control writes one
// field through its binding and the rest stay; the ASCII-art rows come and go with the method; the value text and
// its double click; Reset as the caller rules.
#include "Quillop/MainWindow/Compose/AdjustmentSlider.h"
#include "Quillop/MainWindow/Compose/AsciiControls.h"
#include "Quillop/MainWindow/Compose/ToneControls.h"
#include "Quillop/MainWindow/Compose/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace quillop {
namespace {

class ToneControlsTest : public ::testing::Test {
protected:
    ToneControlsTest() {
        form = new QFormLayout(&owner);
        // A row of the caller's own above, as the AirPrint settings have.
        form->addRow("Above", new QWidget(&owner));
        controls = new ToneControls(
            {{[this] { return tone.method; }, [this](HalftoneMethod m) { set([&] { tone.method = m; }); }},
             {[this] { return tone.ascii; }, [this](AsciiArt a) { set([&] { tone.ascii = std::move(a); }); }},
             {[this] { return tone.brightness; }, [this](double b) { set([&] { tone.brightness = b; }); }},
             {[this] { return tone.contrast; }, [this](double c) { set([&] { tone.contrast = c; }); }},
             [this] { return canReset; },
             [this] { ++resets; }},
            *form, &owner);
        owner.resize(420, 400);
        owner.show();
    }
    void set(const std::function<void()>& change) {
        change();
        ++writes;
    }
    // The rows' fields from top to bottom, the hidden ones left out.
    std::vector<QWidget*> shownRows() const {
        std::vector<QWidget*> rows;
        for (int row = 0; row < form->rowCount(); ++row) {
            if (!form->isRowVisible(row)) continue;
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            if (!field) field = form->itemAt(row, QFormLayout::SpanningRole);
            rows.push_back(field->widget());
        }
        return rows;
    }
    QString labelOf(QWidget* field) const {
        auto* label = qobject_cast<QLabel*>(form->labelForField(field));
        return label ? label->text() : QString();
    }

    QWidget owner;
    QFormLayout* form;
    ToneControls* controls;
    Tone tone = Tone::standard();
    bool canReset = false;
    int resets = 0;
    int writes = 0;
};

TEST_F(ToneControlsTest, TheAsciiRowsStandBetweenMethodAndBrightnessOnlyForAsciiArt) {
    QStringList methods;
    for (int i = 0; i < controls->method().count(); ++i) methods << controls->method().itemText(i);
    EXPECT_EQ(methods.join('|').toStdString(),
              "Threshold (line art)|Floyd\u2013Steinberg|Atkinson|Ordered (Bayer)|Halftone dots|ASCII art");
    EXPECT_EQ(controls->method().currentText().toStdString(), "Floyd\u2013Steinberg");

    QStringList labels;
    for (QWidget* row : shownRows()) labels << labelOf(row);
    EXPECT_EQ(labels.join('|').toStdString(), "Above|Method|Brightness|Contrast|");

    // Options chosen while the method was ASCII art stay with the tone when another method is chosen.
    controls->method().activated(5);
    EXPECT_EQ(tone.method, HalftoneMethod::ascii);
    labels.clear();
    for (QWidget* row : shownRows()) labels << labelOf(row);
    EXPECT_EQ(labels.join('|').toStdString(), "Above|Method|Characters|Your own|Columns|Edges|Brightness|Contrast|");
    controls->ascii().columns().activated(3);
    controls->ascii().style().activated(2);
    EXPECT_EQ(tone.ascii.columns, 24);
    EXPECT_EQ(tone.ascii.style, AsciiStyle::blocks);
    controls->method().activated(2);
    EXPECT_FALSE(controls->ascii().isShown());
    EXPECT_EQ(tone.ascii.columns, 24);
    controls->method().activated(5);
    EXPECT_EQ(controls->ascii().columns().currentText().toStdString(), "24 across");
    EXPECT_EQ(controls->ascii().style().currentText().toStdString(), "Blocks");
    EXPECT_EQ(tone.method, HalftoneMethod::ascii);
    EXPECT_EQ(tone.brightness, 0);
}

TEST_F(ToneControlsTest, OwnCharactersSetTheStyleAsideAndBrailleHasNoEdgesWithoutThem) {
    controls->method().activated(5);
    AsciiControls& ascii = controls->ascii();
    QLineEdit& own = ascii.characters();
    EXPECT_EQ(own.placeholderText().toStdString(), "Any, in any order");
    EXPECT_EQ(own.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(own.toolTip().startsWith("Each character is placed by how much ink it has."));
    EXPECT_EQ(ascii.edges().toolTip().toStdString(), "Draws | - / \\ along strong edges, following their direction.");

    ascii.style().activated(3);
    EXPECT_EQ(tone.ascii.style, AsciiStyle::braille);
    EXPECT_TRUE(tone.ascii.edges);
    EXPECT_FALSE(ascii.edges().isEnabled());
    EXPECT_TRUE(ascii.edges().isChecked()) << "the stored value shows, only disabled";

    // Typed key by key, blanks kept; each key is written, and the field is never set back under the cursor.
    own.setFocus();
    QTest::keyClicks(&own, " .x");
    EXPECT_EQ(tone.ascii.characters, std::optional<std::string>(" .x"));
    EXPECT_EQ(own.cursorPosition(), 3);
    EXPECT_FALSE(ascii.style().isEnabled());
    EXPECT_EQ(ascii.style().currentText().toStdString(), "Braille");
    EXPECT_TRUE(ascii.edges().isEnabled());

    // Emptied: none of the user's own, and the style chosen before comes back.
    for (int i = 0; i < 3; ++i) QTest::keyClick(&own, Qt::Key_Backspace);
    EXPECT_EQ(tone.ascii.characters, std::nullopt);
    EXPECT_TRUE(ascii.style().isEnabled());
    EXPECT_EQ(tone.ascii.style, AsciiStyle::braille);
    EXPECT_FALSE(ascii.edges().isEnabled());
}

TEST_F(ToneControlsTest, SlidersWriteContinuouslyAndTheValueTextResetsToExactlyZero) {
    AdjustmentSlider& brightness = controls->brightness();
    EXPECT_EQ(brightness.valueText().text().toStdString(), "+0");
    EXPECT_EQ(brightness.valueText().toolTip().toStdString(), "Double-click to reset");

    brightness.slider().setValue(brightness.slider().minimum());
    EXPECT_EQ(tone.brightness, -1);
    EXPECT_EQ(brightness.valueText().text().toStdString(), "-100");
    brightness.slider().setValue(brightness.slider().maximum());
    EXPECT_EQ(brightness.valueText().text().toStdString(), "+100");
    // Every position on the way is written, not only where a drag ends.
    const int before = writes;
    for (int step = 1; step <= 10; ++step) brightness.slider().setValue(AdjustmentSlider::steps - step);
    EXPECT_EQ(writes - before, 10);
    EXPECT_DOUBLE_EQ(tone.brightness, 0.99);

    // A value from elsewhere is shown where it belongs.
    tone.contrast = -0.004;
    controls->refresh();
    EXPECT_EQ(controls->contrast().valueText().text().toStdString(), "-0");
    EXPECT_EQ(controls->contrast().slider().value(), -4);

    QTest::mouseDClick(&controls->contrast().valueText(), Qt::LeftButton);
    EXPECT_EQ(tone.contrast, 0.0);
    EXPECT_FALSE(std::signbit(tone.contrast));
    EXPECT_EQ(controls->contrast().valueText().text().toStdString(), "+0");
    EXPECT_EQ(controls->contrast().slider().value(), 0);
}

TEST_F(ToneControlsTest, ResetIsTheCallers) {
    tone.brightness = 0.5;
    controls->refresh();
    EXPECT_FALSE(controls->resetButton().isEnabled()) << "whatever the values, the caller says";
    canReset = true;
    controls->refresh();
    EXPECT_TRUE(controls->resetButton().isEnabled());
    QTest::mouseClick(&controls->resetButton(), Qt::LeftButton);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(tone.brightness, 0.5) << "only the caller's reset runs";
}

} // namespace
} // namespace quillop
