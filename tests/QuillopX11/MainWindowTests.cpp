// The main window on a real X server: one window however often it is asked for, that keeps its page and its
// place across closes and controllers and never gets smaller than its least size; and what reaches the screen
// of the sidebar's status and of the paper column, down to the dots of the preview; and the Settings page with
// its segments in the bar over it.
#include "CloseRequest.h"
#include "PrintRendering/RowImage.h"
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/MainWindowController.h"
#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/PrintOnPicker.h"
#include "Quillop/MainWindow/PrintersStatusView.h"
#include "Quillop/MainWindow/Settings/PrinterSettings.h"
#include "Quillop/MainWindow/Settings/SettingsPage.h"
#include "Quillop/MainWindow/Settings/SettingsTabPicker.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/FakeModel.h"
#include "support/TaskTesting.h"
#include "support/XTest.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>

#include <functional>

namespace quillop {
namespace {

using Tab = AppModel::Tab;

class MainWindowX : public test::XTest {
public:
    // Where the server has the window: its place on the screen and its size.
    static QRect onServer(WId window) {
        const QString info = x().xwininfo({"-id", QString::number(window)}).output;
        const auto number = [&](const char* label) {
            const auto match = QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info);
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                     number("Height"));
    }
    static bool shown(QWidget& window) {
        const bool viewable = test::waitUntil([&] { return x().isViewable(window.winId()); });
        flush();
        return viewable;
    }
    static void click(QPoint global) {
        x().xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
        flush();
    }
    // Desk, ready, with what it last reported, and a second printer that `second` sets up.
    void keepDeskAnd(const char* name, std::function<void(test::FakeAppPrinter&)> second) {
        fakes.printerSetUps.push_back([name, second](test::FakePrinters& p) {
            auto& desk = p.add("Desk");
            desk.lastStatus = PrinterStatus{PrinterStatus::State::standby, 80, 31, std::nullopt};
            desk.detailsText = "Battery 80% · 31 °C";
            second(p.add(name));
        });
    }
    static QPoint centreOfRow(QListWidget& list, const QString& label) {
        QListWidgetItem* item = list.findItems(label, Qt::MatchExactly).front();
        return list.viewport()->mapToGlobal(list.visualItemRect(item).center());
    }

    test::FakeModel fakes;
};

TEST_F(MainWindowX, OneWindowKeepsItsPageAndPlaceAcrossClosesAndControllers) {
    AppModel& m = fakes.model();
    auto controller = std::make_unique<MainWindowController>(m);
    m.openWindow = [&] { controller->show(); };
    m.openWindow();
    m.openWindow();
    QMainWindow* window = controller->window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(shown(*window));
    const WId id = window->winId();
    EXPECT_EQ(x().visibleWindowsOf(QCoreApplication::applicationPid()), std::vector<test::XWindow>{id});

    // A fresh installation: 1140 by 760 in the middle of the 1280 by 800 screen, never smaller than 940 by 540
    // under the menu bar.
    EXPECT_EQ(onServer(id), QRect(70, 20, 1140, 760));
    const QByteArray hints = x().run("xprop", {"-id", QString::number(id), "WM_NORMAL_HINTS"}).output;
    const QString least = QString("program specified minimum size: 940 by %1").arg(540 + window->menuBar()->height());
    EXPECT_TRUE(hints.contains(least.toUtf8())) << hints.toStdString();

    // Moved and resized from outside, as a window manager does.
    x().xdotool({"windowmove", QString::number(id), "100", "60"});
    x().xdotool({"windowsize", QString::number(id), "1000", "640"});
    ASSERT_TRUE(test::waitUntil([&] { return window->geometry() == QRect(100, 60, 1000, 640); }))
        << "at " << window->x() << "," << window->y();

    // History picked with a click; a click on the empty part of the list keeps it.
    QListWidget& list = controller->view()->sidebar().list();
    click(centreOfRow(list, "History"));
    ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::history; }));
    const QPoint belowTheRows = centreOfRow(list, "Settings") + QPoint(0, 120);
    ASSERT_TRUE(list.viewport()->rect().contains(list.viewport()->mapFromGlobal(belowTheRows)));
    click(belowTheRows);
    EXPECT_EQ(m.tab(), Tab::history);
    EXPECT_EQ(list.selectedItems().size(), 1);
    test::saveGrab("history", x().grabRoot());

    // Closed as the window manager's close button does: only hidden.
    ASSERT_TRUE(test::requestClose(x().display(), id));
    ASSERT_TRUE(test::waitUntil([&] { return !window->isVisible() && !x().isViewable(id); }));
    EXPECT_EQ(controller->window(), window);

    // Shown again: the same window, where it was, on the page last chosen.
    m.openWindow();
    ASSERT_TRUE(shown(*window));
    EXPECT_EQ(controller->window(), window);
    // (The X window itself is made anew: a closed window gives its native window back.)
    EXPECT_EQ(onServer(window->winId()), QRect(100, 60, 1000, 640));
    EXPECT_EQ(controller->view()->bar().title(), "History");
    EXPECT_EQ(window->windowTitle(), "History");

    // A page chosen elsewhere while the window is closed shows when it opens.
    const WId reopened = window->winId();
    ASSERT_TRUE(test::requestClose(x().display(), reopened));
    ASSERT_TRUE(test::waitUntil([&] { return !window->isVisible(); }));
    m.setTab(Tab::settings);

    // A new controller on the same settings, as at the next run, puts its new window where the last one was.
    controller = std::make_unique<MainWindowController>(m);
    m.openWindow();
    QMainWindow* next = controller->window();
    ASSERT_TRUE(next);
    ASSERT_TRUE(shown(*next));
    EXPECT_EQ(onServer(next->winId()), QRect(100, 60, 1000, 640));
    EXPECT_EQ(controller->view()->bar().title(), "Settings");
}

TEST_F(MainWindowX, TheWindowShowsThePrintersTheNoteAndThePaperAsItPrints) {
    keepDeskAnd("Kitchen counter by the window", [](test::FakeAppPrinter& kitchen) {
        kitchen.ready = false;
        kitchen.headlineText = "Connecting to Kitchen counter by the window…";
    });
    AppModel& m = fakes.model();
    m.setSimulate(true);
    HubPrint waiting;
    waiting.id = "p1";
    test::runVirtual(fakes.clock, m.hubEvent(HubEvent{HubEvent::Waiting{{waiting, waiting}, {}}}));

    // A Text page as it will stand: room for the editor on the left, the paper column on the right.
    PaperColumn* column = nullptr;
    MainWindowController controller(m, [&column](AppModel& model, Tab tab, PageBar& bar) -> QWidget* {
        if (tab != Tab::text) return makePage(model, tab, bar);
        bar.setTitle("Text");
        auto* page = new QWidget();
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* editor = new QWidget(page);
        editor->setAutoFillBackground(true);
        editor->setBackgroundRole(QPalette::Base);
        row->addWidget(editor, 1);
        row->addWidget(WindowStyle::divider(Qt::Vertical, page));
        column = new PaperColumn(
            model, [&model] { return std::span<const Scanline>(model.textRows()); },
            [&model] { return model.printText(); }, page);
        QObject::connect(&model, &AppModel::textRowsChanged, column, &PaperColumn::rowsChanged);
        row->addWidget(column);
        return page;
    });
    m.openWindow = [&] { controller.show(); };
    m.openWindow();
    ASSERT_TRUE(shown(*controller.window()));
    ASSERT_TRUE(column);
    EXPECT_FALSE(column->picker().isHidden()) << "two printers to choose from";
    EXPECT_EQ(column->printButton().text(), "Simulate");

    // Ctrl+Return, typed, presses Print: a simulated print whose outcome shows in the status line.
    x().xdotool({"key", "ctrl+Return"});
    ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }));
    EXPECT_EQ(m.message()->text.rfind("Simulated Shopping on Desk, ", 0), 0u) << m.message()->text;
    EXPECT_EQ(m.history().entries().size(), 1u);
    ASSERT_TRUE(test::waitUntil([&] { return column->message().isVisible(); }));
    flush();

    const QImage screen = x().grabRoot();
    test::saveGrab("screen", screen);
    // The sheet on the screen holds exactly the picture of the rows, dot for pixel.
    const QRect picture = column->preview().pictureRect();
    const QPoint at = column->preview().widget()->mapToGlobal(picture.topLeft());
    const auto expected = RowImage::image(m.textRows(), 1);
    ASSERT_TRUE(expected);
    const QImage onScreen = screen.copy(QRect(at, picture.size())).convertToFormat(QImage::Format_RGB32);
    test::saveGrab("sheet", onScreen);
    EXPECT_TRUE(onScreen == expected->convertToFormat(QImage::Format_RGB32))
        << "the preview's sheet differs from the rows' picture";
    // White paper around the rows, and the grey the sheet lies on beyond it.
    EXPECT_EQ(screen.pixel(at + QPoint(-20, 4)), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(at + QPoint(-2, -4)), qRgb(255, 255, 255));
    EXPECT_NE(screen.pixel(at + QPoint(-60, 4)), qRgb(255, 255, 255));
}

TEST_F(MainWindowX, TheSettingsPagePutsItsSegmentsInTheMiddleOfTheBar) {
    keepDeskAnd("Shelf", [](test::FakeAppPrinter& shelf) {
        shelf.lastStatus = PrinterStatus{PrinterStatus::State::standby, 40, 28, PrinterStatus::Problem::noPaper()};
        shelf.detailsText = "Out of paper · Battery 40% · 28 °C";
    });
    AppModel& m = fakes.model();
    MainWindowController controller(m);
    m.openWindow = [&] { controller.show(); };
    m.openWindow();
    QMainWindow& window = *controller.window();
    ASSERT_TRUE(shown(window));
    MainView& view = *controller.view();

    click(centreOfRow(view.sidebar().list(), "Settings"));
    ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::settings; }));
    auto* page = dynamic_cast<SettingsPage*>(view.page());
    ASSERT_TRUE(page);
    EXPECT_EQ(window.windowTitle(), "Settings");
    // The segments stand in the middle of the bar, at their own size, and nowhere else.
    SettingsTabPicker& picker = page->picker();
    ASSERT_TRUE(test::waitUntil([&] { return picker.isVisible(); }));
    EXPECT_TRUE(view.bar().isAncestorOf(&picker));
    EXPECT_EQ(page->findChildren<SettingsTabPicker*>().size(), 0);
    const int barMiddle = view.bar().mapToGlobal(view.bar().rect().center()).x();
    EXPECT_NEAR(picker.mapToGlobal(picker.rect().center()).x(), barMiddle, 2);
    EXPECT_EQ(picker.size(), picker.sizeHint());
    EXPECT_TRUE(picker.segment(AppModel::SettingsTab::general)->isChecked());

    // Printers, picked with a click on its segment.
    QAbstractButton& printers = *picker.segment(AppModel::SettingsTab::printers);
    click(printers.mapToGlobal(printers.rect().center()));
    ASSERT_TRUE(test::waitUntil([&] { return m.settingsTab() == AppModel::SettingsTab::printers; }));
    ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<PrinterSettings*>(page->content()); }));
    EXPECT_TRUE(printers.isChecked());

    // Each printer's section shows the sidebar's status line for it, without the default mark that its header
    // already gives; the problem marked as one.
    std::vector<PrinterLine> inSections;
    for (auto* line : page->findChildren<PrinterLineView*>())
        if (!line->isHidden()) inSections.push_back(line->line());
    const auto inSidebar = printersStatus(m).lines;
    ASSERT_EQ(inSidebar.size(), 2u);
    EXPECT_EQ(inSidebar[0].summary, "Desk is ready (default)");
    PrinterLine unmarked = inSidebar[0];
    unmarked.summary = "Desk is ready";
    ASSERT_EQ(inSections, (std::vector<PrinterLine>{unmarked, inSidebar[1]}));
    EXPECT_TRUE(inSections[1].isProblem);

    ASSERT_TRUE(test::waitUntil([&] { return page->content()->isVisible(); }));
    flush();
    test::saveGrab("printers", x().grabWindow(window.winId()));

    // Another page takes the segments out of the bar with the page.
    const QPointer<SettingsTabPicker> gone = &picker;
    click(centreOfRow(view.sidebar().list(), "History"));
    ASSERT_TRUE(test::waitUntil([&] { return gone.isNull(); }));
    EXPECT_EQ(view.bar().title(), "History");
}

} // namespace
} // namespace quillop
