// The paper column's pieces: the length caption, the torn edge, the Print button's face, the "Print on" entries,
// the status line and the preview's sheet, worked out offscreen.
#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/PaperSummary.h"
#include "Quillop/MainWindow/PrintOnPicker.h"
#include "Quillop/MainWindow/TornPaper.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/FakeModel.h"
#include "support/TaskTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QProxyStyle>

namespace quillop {
namespace {

TEST(PaperSummary, SaysRowsAndWholeMillimetres) {
    // Eight rows make a millimetre and halves round up: 4 rows are 0.5 mm and give 1. The rows 20
    // (2.5 mm) and 100 (12.5 mm) tell this from rounding halves to even, which would give 2 and
    // 12.
    const std::pair<std::size_t, const char*> table[] = {
        {0, "Nothing to print"},           {1, "1 rows, 0 mm of paper"},   {3, "3 rows, 0 mm of paper"},
        {4, "4 rows, 1 mm of paper"},      {12, "12 rows, 2 mm of paper"}, {20, "20 rows, 3 mm of paper"},
        {100, "100 rows, 13 mm of paper"},
    };
    for (const auto& [rows, caption] : table) EXPECT_EQ(paperSummary(rows), caption) << rows << " rows";
}

TEST(TornPaper, ZigZagsAlongTheBottomOfTheSheet) {
    // The sheet of a 200-row print: 8 + 200 + 16 high.
    const QRectF sheet(10, 16, 464, 224);
    // The edge runs from right to left in steps of 4, so the width of 464 gives 116 steps. With
    // the start point and the two top corners that makes 119 points. The height alternates between
    // 236 and the bottom line at 240; after an even number of steps it is back at 236.
    const auto points = TornPaper::points(sheet);
    // The top-left and top-right corners, then the torn edge: 116 steps.
    ASSERT_EQ(points.size(), 3u + 116u);
    EXPECT_EQ(points[0], QPointF(10, 16));
    EXPECT_EQ(points[1], QPointF(474, 16));
    EXPECT_EQ(points[2], QPointF(474, 236)) << "the edge starts at the right, 4 above the bottom";
    EXPECT_EQ(points[3], QPointF(470, 240)) << "then 4 to the left on the bottom line";
    EXPECT_EQ(points.back(), QPointF(10, 236)) << "and ends at the left, 4 above the bottom";
    // Starts at 3 because the pairs before it are the top edge and the right side, which aren't
    // steps of the tear.
    for (std::size_t i = 3; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i - 1].x() - points[i].x(), 4);
        EXPECT_DOUBLE_EQ(std::abs(points[i - 1].y() - points[i].y()), 4);
    }

    // A width that isn't a multiple of 4 ends in a shorter step on the left edge; no width, no teeth.
    EXPECT_EQ(TornPaper::points(QRectF(0, 0, 10, 20)).back(), QPointF(0, 20));
    // What remains is the two corners, now in one place, and the start point of the edge.
    EXPECT_EQ(TornPaper::points(QRectF(0, 0, 0, 20)).size(), 3u);
    const QPainterPath path = TornPaper::outline(sheet);
    // The last tooth runs from (14, 240) to (10, 236), so the edge is at 238 where x is 12, and
    // 237 lies on the paper. At x 471 the first tooth's edge is at 239, so 239.5 is already off
    // it.
    EXPECT_TRUE(path.contains(QPointF(12, 237)));
    EXPECT_FALSE(path.contains(QPointF(471, 239.5))) << "between two teeth";
}

// The states a case can put its one printer in; with none, no printer is added. The order matters
// only for the numbers in the failure messages.
enum class Printer { none, ready, notReady, printing };

// The first three fields are what the case sets up, the last three what the button must then show.
struct ButtonCase {
    bool simulate;
    Printer printer;
    bool isEmpty;
    const char* title;
    const char* symbol;
    bool enabled;
};

class PaperColumnTest : public test::FakeModelTest {};

TEST_F(PaperColumnTest, ThePrintButtonFollowsSimulationThePrinterAndTheRows) {
    // Every combination of the switch, the four printer states and rows or no rows: 2 × 4 × 2 = 16
    // cases. Simulating needs no printer, but a print under way disables the button and changes
    // its title in both modes. Without rows nothing can be chosen. A new printer state needs four
    // more rows here.
    const ButtonCase table[] = {
        {false, Printer::none, false, "Print", "printer", false},
        {false, Printer::ready, false, "Print", "printer", true},
        {false, Printer::notReady, false, "Print", "printer", false},
        {false, Printer::printing, false, "Printing…", "printer", false},
        {false, Printer::none, true, "Print", "printer", false},
        {false, Printer::ready, true, "Print", "printer", false},
        {false, Printer::notReady, true, "Print", "printer", false},
        {false, Printer::printing, true, "Printing…", "printer", false},
        {true, Printer::none, false, "Simulate", "eye", true},
        {true, Printer::ready, false, "Simulate", "eye", true},
        {true, Printer::notReady, false, "Simulate", "eye", true},
        {true, Printer::printing, false, "Printing…", "eye", false},
        {true, Printer::none, true, "Simulate", "eye", false},
        {true, Printer::ready, true, "Simulate", "eye", false},
        {true, Printer::notReady, true, "Simulate", "eye", false},
        {true, Printer::printing, true, "Printing…", "eye", false},
    };
    for (const ButtonCase& c : table) {
        // A model of its own for each case.
        printerSetUps.clear();
        // The set-ups are kept in a list, so without emptying it first the next case would get the
        // printers of the earlier ones as well.
        clean();
        if (c.printer != Printer::none)
            printerSetUps.push_back([&c](test::FakePrinters& p) {
                auto& desk = p.add("Desk");
                // A printing printer counts as ready too, so in those cases the button is disabled
                // by the printing alone.
                desk.ready = c.printer != Printer::notReady;
                desk.printing = c.printer == Printer::printing;
            });
        AppModel& model = this->model();
        model.setSimulate(c.simulate);
        // Kept in a variable so that the plain pointer passed on the next line stays valid during
        // the call.
        const auto printer = model.printerToPrintOn();
        const PrintButtonFace face = printButtonFace(model, printer.get(), c.isEmpty, "Print");
        const std::string which = std::string(c.simulate ? "simulating, " : "") + "printer " +
                                  std::to_string(int(c.printer)) + (c.isEmpty ? ", no rows" : "");
        EXPECT_EQ(face.title, c.title) << which;
        EXPECT_EQ(face.symbol, c.symbol) << which;
        EXPECT_EQ(face.enabled, c.enabled) << which;
        // The tooltip depends on the switch alone; it stays the same while the button is disabled
        // or a print is under way.
        EXPECT_EQ(face.toolTip,
                  c.simulate ? "Saves it to History without printing (Simulate is on)" : "Print (Ctrl+Return)")
            << which;
    }
}

TEST_F(PaperColumnTest, PrintOnOffersEveryPrinterInKeptOrder) {
    printerSetUps.push_back([](test::FakePrinters& p) {
        p.add("Desk");
        p.add("Kitchen").ready = false;
        p.add("Garage");
    });
    AppModel& m = model();
    // Builds the entries anew from the model at each call, so a change to a fake printer shows in
    // the next call without waiting for anything.
    auto texts = [&] {
        std::vector<std::string> all;
        for (const auto& entry : printOnEntries(m.printers())) all.push_back(entry.text);
        return all;
    };
    // The first kept printer is the default one. Its mark comes before the connection note when it
    // has both, as the next check shows.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Desk (default)", "Kitchen, not connected", "Garage"}));
    fake(0).ready = false;
    EXPECT_EQ(texts().front(), "Desk (default), not connected");
    fake(0).ready = true;

    PrintOnPicker picker(m);
    EXPECT_FALSE(picker.isHidden());
    ASSERT_EQ(picker.box().count(), 3);
    EXPECT_EQ(picker.box().currentText(), "Desk (default)") << "no choice made: the default printer";
    // Choosing stores the choice, the default printer too.
    picker.box().setCurrentIndex(2);
    // Qt sends activated only when a user chooses, not on setCurrentIndex, so the test has to send
    // it itself for the picker to store anything.
    emit picker.box().activated(2);
    // The choice is stored as the printer's id, not as its place in the list, which shifts when a
    // printer is forgotten.
    EXPECT_EQ(m.printOn(), printers->list.printers()[2].id);
    EXPECT_EQ(picker.box().currentText(), "Garage");
    // The chosen printer forgotten: the default printer again.
    printers->forget(fake(2));
    // The picker catches up with the printers later, not within forget(), so the pending work has
    // to run before the box is read.
    test::settle(clock);
    EXPECT_EQ(picker.box().count(), 2);
    EXPECT_EQ(picker.box().currentText(), "Desk (default)");
    // Kitchen goes, which leaves Desk alone.
    printers->forget(fake(1));
    test::settle(clock);
    EXPECT_TRUE(picker.isHidden()) << "one printer leaves nothing to choose";
}

TEST_F(PaperColumnTest, TheStatusLineIsPlainSelectableAndRedForErrors) {
    AppModel& m = model();
    MessageText text(m);
    EXPECT_TRUE(text.isHidden());
    // The tags are there to show that a title is never read as markup. A QLabel left to guess the
    // format would take this text as rich text and show a bold word.
    m.setMessage(AppModel::Message{"Printed <b>Tea</b>, 2 mm.", false});
    EXPECT_FALSE(text.isHidden());
    EXPECT_EQ(text.text(), "Printed <b>Tea</b>, 2 mm.");
    EXPECT_EQ(text.textFormat(), Qt::PlainText);
    EXPECT_TRUE(text.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(text.wordWrap());
    // Taken from the application and not from the label, whose own palette changes with each
    // message.
    const QPalette colors = QApplication::palette(&text);
    EXPECT_EQ(text.palette().color(QPalette::WindowText), WindowStyle::secondary(colors));
    m.setMessage(AppModel::Message{"Couldn't print Tea.", true});
    EXPECT_EQ(text.palette().color(QPalette::WindowText), WindowStyle::red(colors));
    // A plain message after an error has to bring the ordinary colour back, or the red would
    // stick.
    m.setMessage(AppModel::Message{"Printed again.", false});
    EXPECT_EQ(text.palette().color(QPalette::WindowText), WindowStyle::secondary(colors));
    m.setMessage(std::nullopt);
    EXPECT_TRUE(text.isHidden());
}

// Scroll bars that overlay the content, or stay beside it.
class ScrollBars final : public QProxyStyle {
public:
    explicit ScrollBars(bool transient) : transient_(transient) {}
    // Answers only the question whether scroll bars are transient; all other hints come from the
    // base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ScrollBar_Transient) return transient_;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    // A fixed extent, so the expected width doesn't depend on the style of the machine the test
    // runs on.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent) return 15;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    bool transient_;
};

TEST_F(PaperColumnTest, TheColumnMakesRoomForScrollBarsThatStay) {
    // 496 is 32 more than the sheet's 464. Overlaying bars take no room of their own; bars that
    // stay add their whole extent.
    EXPECT_EQ(PaperColumn::columnWidth(ScrollBars(true)), 496);
    EXPECT_EQ(PaperColumn::columnWidth(ScrollBars(false)), 496 + 15);
}

TEST_F(PaperColumnTest, TheSheetFollowsTheRowsAndThePrinters) {
    printerSetUps.push_back([](test::FakePrinters& p) { p.add("Desk"); });
    AppModel& m = model();
    // The column gets a view of this vector through the callback. Changing the vector can move its
    // storage, so a span taken earlier must not be used afterwards; rowsChanged() makes the column
    // look again.
    std::vector<Scanline> rows;
    int printed = 0;
    PaperColumn column(
        m, [&] { return std::span<const Scanline>(rows); },
        [&]() -> QCoro::Task<> {
            ++printed;
            co_return;
        });
    // Only the height is chosen here; the width is the one the column has given itself.
    column.resize(column.width(), 700);
    column.show();
    test::settle(clock);

    // No rows: the empty sheet, and nothing to print.
    EXPECT_EQ(column.preview().sheetRect().size(), QSize(464, 80));
    EXPECT_EQ(column.summary().text(), "Nothing to print");
    EXPECT_FALSE(column.printButton().isEnabled());
    EXPECT_TRUE(column.picker().isHidden());

    // 200 rows stand 200 high and 384 wide on the 464 sheet, 8 below its top and 16 above its bottom.
    rows.assign(200, Scanline([](int x) { return x < 10; }));
    // The column can't see that the vector has changed, so this call has to follow each change to
    // the rows.
    column.rowsChanged();
    const QRect sheet = column.preview().sheetRect();
    const QRect picture = column.preview().pictureRect();
    EXPECT_EQ(sheet.size(), QSize(464, 224));
    EXPECT_EQ(sheet.top(), 16);
    EXPECT_EQ(picture.size(), QSize(384, 200));
    // The picture is centred: (464 - 384) / 2 = 40 on either side.
    EXPECT_EQ(picture.left() - sheet.left(), 40);
    EXPECT_EQ(picture.top() - sheet.top(), 8);
    // QRect's bottom() is one less than top plus height, but for both rectangles, so the
    // difference is exact: 239 - 223 = 16.
    EXPECT_EQ(sheet.bottom() - picture.bottom(), 16);
    EXPECT_EQ(column.summary().text(), "200 rows, 25 mm of paper");
    EXPECT_TRUE(column.printButton().isEnabled());
    EXPECT_EQ(column.printButton().text(), "Print");

    // The button follows the printer and the switch without being told.
    fake(0).printing = true;
    // Setting a field of the fake tells nobody; updated() announces it, so it has to come after
    // the change.
    printers->updated();
    test::settle(clock);
    EXPECT_EQ(column.printButton().text(), "Printing…");
    EXPECT_FALSE(column.printButton().isEnabled());
    fake(0).printing = false;
    printers->updated();
    m.setSimulate(true);
    test::settle(clock);
    EXPECT_EQ(column.printButton().text(), "Simulate");
    EXPECT_TRUE(column.printButton().isEnabled());
    // Checked after the title has changed twice, since setting a Qt button's text clears its
    // shortcut. It has to be set again after each new title.
    EXPECT_EQ(column.printButton().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));

    // A click on a disabled button does nothing, so this relies on the button being enabled above.
    // Simulating calls the same callback as printing, and the count has risen by the time click()
    // returns.
    column.printButton().click();
    EXPECT_EQ(printed, 1);
}

} // namespace
} // namespace quillop
