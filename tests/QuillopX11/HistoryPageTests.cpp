// The History page on the X server over a temporary history, driven with real clicks, keys and wheel turns:
// picking with Shift and Ctrl, the panels that follow the selection, deleting with and without asking, the
// printer filter, and a large history scrolled. Grabs of the grid, the panels and the dialogs are kept.
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/MainWindow/History/HistoryDetail.h"
#include "Quillop/MainWindow/History/HistoryFixtures.h"
#include "Quillop/MainWindow/History/HistoryGrid.h"
#include "Quillop/MainWindow/History/HistoryPage.h"
#include "Quillop/MainWindow/History/HistoryPicked.h"
#include "Quillop/MainWindow/PrintButton.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"
#include "Quillop/Model/FakePrinters.h"
#include "SettingsTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <chrono>

namespace quillop {
namespace {

using test::FakePrinters;
using namespace std::chrono_literals;

class HistoryPageTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        history = nullptr;
        SettingsTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    // Two kept printers, Desk (the default) and Kitchen.
    void makeModel() {
        SettingsTest::makeModel([this](AppSettings&, bool, int) {
            auto made = std::make_unique<FakePrinters>();
            printers = made.get();
            made->add("Desk");
            made->add("Kitchen");
            return made;
        });
    }
    test::FakeAppPrinter& desk() { return *printers->fakes.at(printers->list.printers().at(0).id); }
    test::FakeAppPrinter& kitchen() { return *printers->fakes.at(printers->list.printers().at(1).id); }

    // A print recorded `age` ago; the history puts it first.
    HistoryEntry record(const std::string& title, int rows, int seed, std::chrono::seconds age,
                        std::optional<std::string> printerName = "Desk",
                        HistoryEntry::Outcome outcome = HistoryEntry::Outcome::printed(),
                        std::optional<std::string> sender = std::nullopt) {
        std::optional<HistoryEntry::Printer> printer;
        if (printerName) printer = test::printerOf(*printers->printer(*printerName));
        const PrintSource source = sender ? PrintSource::hub : PrintSource::menu;
        return *model->history().record(test::patternJob(title, rows, seed, sender, source), outcome, printer,
                                        std::chrono::system_clock::now() - age);
    }
    // Eight prints, newest first: a reprint counted twice, a failed one, a simulated one, hub prints, a long one.
    void recordEight() {
        record("Receipt", 300, 8, 26h, "Kitchen");
        record("Long list", 2400, 7, 25h);
        record("Label", 180, 6, 5h, "Kitchen", HistoryEntry::Outcome::simulated());
        record("Shopping", 520, 5, 3h, std::nullopt, HistoryEntry::Outcome::printed(), "From Ann");
        record("Boarding pass", 700, 4, 2h, "Desk", HistoryEntry::Outcome::failed("The printer is out of paper."));
        record("Notes", 400, 3, 50min, "Kitchen");
        record("Todo", 260, 2, 20min);
        record("Todo", 260, 2, 5min); // the same picture again: counted twice
        record("Hello", 220, 1, 2min, "Kitchen");
        ASSERT_EQ(model->history().entries().size(), 8u);
    }

    // The page under its bar in a plain window at the top left of the screen.
    void showHistory(QSize size = {1180, 780}) {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        bar = new PageBar(window.get());
        column->addWidget(bar);
        history = new HistoryPage(*model, *bar, window.get());
        history->reveal = [this](std::vector<QUrl> files) { revealed.push_back(std::move(files)); };
        history->openFolder = [this](QUrl folder) { opened.push_back(folder); };
        column->addWidget(history, 1);
        window->move(0, 0);
        window->resize(size);
        ASSERT_TRUE(showAndWait(*window));
        window->activateWindow();
        ASSERT_TRUE(test::waitUntil([this] { return window->isActiveWindow(); }));
        settlePictures();
    }
    void settlePictures() {
        settleAll();
        history->grid().thumbnails().waitForLoads();
        settleAll();
    }

    HistoryGrid& grid() { return history->grid(); }
    QPoint tilePoint(int index, QPoint inTile = {66, 82}) {
        return grid().viewport()->mapToGlobal(grid().tileRect(index).topLeft() + inTile);
    }
    // A real click on a tile, with modifier keys held ("shift", "ctrl").
    void clickTile(int index, const QString& held = {}) {
        moveTo(tilePoint(index));
        if (held.isEmpty())
            x().xdotool({"click", "1"});
        else
            x().xdotool({"keydown", held, "click", "1", "keyup", held});
        flush();
        settleAll();
    }
    void press(const QString& keys) {
        key(keys);
        settleAll();
    }
    std::set<std::string> pickedTitles() {
        std::set<std::string> titles;
        for (const auto& entry : history->pickedEntries()) titles.insert(entry.title);
        return titles;
    }
    std::string title(int index) { return grid().entries().at(std::size_t(index)).title; }
    std::set<std::string> titles(std::initializer_list<int> indices) {
        std::set<std::string> made;
        for (int index : indices) made.insert(title(index));
        return made;
    }
    std::optional<std::string> anchorTitle() {
        const auto& anchor = model->historyPicking().anchor;
        if (!anchor) return std::nullopt;
        for (const auto& entry : model->history().entries())
            if (entry.id == *anchor) return entry.title;
        return "gone";
    }
    bool pngExists(const QUuid& id) { return QFile::exists(model->history().pngURL(id).toLocalFile()); }
    QMessageBox* waitForConfirmation(QMessageBox* (HistoryPage::*which)() const) {
        QMessageBox* box = nullptr;
        test::waitUntil([&] { return (box = (history->*which)()) != nullptr; });
        return box && waitShown(*box) ? box : nullptr;
    }
    static QAbstractButton* destructive(QMessageBox& box) {
        for (QAbstractButton* choice : box.buttons())
            if (box.buttonRole(choice) == QMessageBox::DestructiveRole) return choice;
        return nullptr;
    }
    QImage grabWindow() {
        flush();
        return x().grabWindow(window->winId());
    }

    FakePrinters* printers = nullptr;
    HistoryPage* history = nullptr;
    std::vector<std::vector<QUrl>> revealed;
    std::vector<QUrl> opened;
};

// Clicks, Shift-clicks and Ctrl-clicks pick as the desktop does, and the side panel follows: the detail for one,
// the selection panel for several, nothing for none.
TEST_F(HistoryPageTest, ClicksPickRunsAndSinglePrintsAndThePanelFollows) {
    makeModel();
    recordEight();
    showHistory();
    ASSERT_GE(grid().layout().columns, 5) << "the window holds five columns";
    EXPECT_EQ(bar->subtitle().toStdString().substr(0, 15), "8 of 100 kept, ");
    test::saveGrab("grid", grabWindow());

    // A click on the third tile picks it and opens its detail.
    clickTile(2);
    EXPECT_EQ(pickedTitles(), titles({2}));
    ASSERT_TRUE(history->detail());
    EXPECT_EQ(history->detail()->entry().title, title(2));
    EXPECT_TRUE(grid().hasFocus()) << "a click on a tile gives the grid the keyboard";

    // Shift-click the first: the first three, the anchor stays on the third.
    clickTile(0, "shift");
    EXPECT_EQ(pickedTitles(), titles({0, 1, 2}));
    EXPECT_EQ(anchorTitle(), title(2));
    ASSERT_TRUE(history->picked());
    EXPECT_EQ(history->picked()->countText().text(), "3 Prints");
    EXPECT_EQ(history->picked()->deleteButton().text(), "Delete 3 Prints…");
    test::saveGrab("three-picked", grabWindow());

    // Shift-click the fifth: the third to the fifth only.
    clickTile(4, "shift");
    EXPECT_EQ(pickedTitles(), titles({2, 3, 4}));

    // Ctrl-clicks take prints away one by one: the selection panel gives way to the detail of the one left.
    clickTile(3, "ctrl");
    EXPECT_EQ(pickedTitles(), titles({2, 4}));
    ASSERT_TRUE(history->picked());
    EXPECT_EQ(history->picked()->countText().text(), "2 Prints");
    clickTile(4, "ctrl");
    ASSERT_TRUE(history->detail());
    EXPECT_EQ(history->detail()->entry().title, title(2));
    clickTile(6, "ctrl");
    ASSERT_TRUE(history->picked()) << "a Ctrl-click adds a second print";

    // Below the last row the view takes no clicks; between two tiles the click picks none.
    const QRect last = grid().tileRect(int(grid().entries().size()) - 1);
    ASSERT_LT(last.bottom() + 60, grid().viewport()->height()) << "room below the grid";
    click(grid().viewport()->mapToGlobal(QPoint(last.center().x(), last.bottom() + 50)));
    settleAll();
    EXPECT_EQ(pickedTitles(), titles({2, 6}));
    const QRect first = grid().tileRect(0);
    click(grid().viewport()->mapToGlobal(QPoint(first.right() + 8, first.center().y())));
    settleAll();
    EXPECT_TRUE(model->historyPicking().picked.empty());
    EXPECT_FALSE(history->detail());
    EXPECT_FALSE(history->picked());
}

// Delete with one print deletes it at once; with three it asks, and the deletion takes their pictures; Ctrl+A
// under the printer filter picks exactly the prints shown.
TEST_F(HistoryPageTest, TheKeysDeleteAndPickAllOfWhatIsShown) {
    makeModel();
    recordEight();
    showHistory();

    clickTile(1);
    const HistoryEntry single = grid().entries()[1];
    press("Delete");
    EXPECT_FALSE(history->confirmsDelete()) << "one print goes without asking";
    EXPECT_EQ(model->history().entries().size(), 7u);
    EXPECT_FALSE(pngExists(single.id));
    EXPECT_TRUE(model->historyPicking().picked.empty());
    press("Delete");
    EXPECT_EQ(model->history().entries().size(), 7u) << "nothing picked, nothing deleted";

    clickTile(0);
    clickTile(2, "shift");
    const std::vector<HistoryEntry> three(grid().entries().begin(), grid().entries().begin() + 3);
    press("BackSpace");
    QMessageBox* confirmation = waitForConfirmation(&HistoryPage::confirmsDelete);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(), "Delete 3 prints from History?");
    EXPECT_EQ(confirmation->informativeText(), "Their pictures go too.");
    ASSERT_TRUE(destructive(*confirmation));
    EXPECT_EQ(destructive(*confirmation)->text(), "Delete 3 Prints");
    test::saveGrab("confirm-delete", x().grabWindow(confirmation->winId()));
    click(*confirmation->button(QMessageBox::Cancel));
    settleAll();
    EXPECT_EQ(model->history().entries().size(), 7u) << "Cancel keeps them";
    EXPECT_FALSE(history->confirmsDelete());

    // The selection panel's button asks the same question; this time the three go, pictures and all.
    ASSERT_TRUE(history->picked());
    click(history->picked()->deleteButton());
    confirmation = waitForConfirmation(&HistoryPage::confirmsDelete);
    ASSERT_TRUE(confirmation);
    click(*destructive(*confirmation));
    settleAll();
    EXPECT_EQ(model->history().entries().size(), 4u);
    for (const auto& entry : three) EXPECT_FALSE(pngExists(entry.id)) << entry.title;
    EXPECT_TRUE(model->historyPicking().picked.empty());

    // Narrowed to Kitchen's prints with the bar's picker, Ctrl+A picks those and drops a pick of Desk's.
    clickTile(0);
    QComboBox* picker = history->printerPicker();
    ASSERT_TRUE(picker && picker->isVisible());
    ASSERT_EQ(picker->count(), 3) << "All Printers, Desk, Kitchen";
    EXPECT_EQ(picker->itemText(0), "All Printers");
    const int kitchenAt = picker->findText("Kitchen");
    ASSERT_GT(kitchenAt, 0);
    click(*picker);
    settleAll();
    for (int step = picker->currentIndex(); step < kitchenAt; ++step) press("Down");
    press("Return");
    ASSERT_EQ(history->printerShown(), uuidText(kitchen().id()));
    std::set<QUuid> kitchenPrints;
    for (const auto& entry : model->history().entries())
        if (entry.printer && entry.printer->name == "Kitchen") kitchenPrints.insert(entry.id);
    ASSERT_EQ(grid().entries().size(), kitchenPrints.size());
    clickTile(0);
    press("ctrl+a");
    EXPECT_EQ(std::set<QUuid>(model->historyPicking().picked.begin(), model->historyPicking().picked.end()),
              kitchenPrints);
    test::saveGrab("kitchen-all", grabWindow());
}

// The panels and the bar over a history that changes: a new print keeps the picks, Delete in the detail closes
// it first, Escape picks none, and Delete All empties the selection before the history.
TEST_F(HistoryPageTest, PanelsAndTheBarFollowTheHistory) {
    makeModel();
    recordEight();
    std::vector<std::pair<std::string, Date>> pinned;
    model->pinToDesktop = [&](PrintJob job, Date date) { pinned.emplace_back(job.title, date); };
    showHistory();
    std::vector<std::string> order;
    QObject::connect(model.get(), &AppModel::historyPickingChanged, [&] { order.push_back("picking"); });
    QObject::connect(&model->history(), &PrintHistory::entriesChanged, [&] { order.push_back("entries"); });

    // The failed print's detail: its provenance in red, its paper, its printer where it went and can't print.
    int failedAt = -1;
    for (int i = 0; i < int(grid().entries().size()); ++i)
        if (grid().entries()[std::size_t(i)].outcome.kind() == HistoryEntry::Outcome::Kind::failed) failedAt = i;
    ASSERT_GE(failedAt, 0);
    desk().ready = false;
    printers->updated();
    clickTile(failedAt);
    HistoryDetail* detail = history->detail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->rows().size(), 700u);
    EXPECT_EQ(detail->provenanceText().text().left(37), "Failed: The printer is out of paper. ");
    EXPECT_EQ(detail->provenanceText().color(), WindowStyle::red(detail->palette()));
    ASSERT_TRUE(detail->pickerRow().isVisible());
    EXPECT_EQ(detail->picker().currentText(), "Desk (where it went), not connected");
    EXPECT_FALSE(detail->printButton().isEnabled()) << "Desk can't print and Simulate is off";
    test::saveGrab("detail", grabWindow());

    // Chosen on Kitchen, Print Again goes there; Pin to Desktop hands the pins the print and its date.
    click(detail->picker());
    settleAll();
    press("Down");
    press("Return");
    EXPECT_EQ(detail->printOn(), kitchen().id());
    ASSERT_TRUE(detail->printButton().isEnabled());
    click(detail->printButton());
    test::waitUntil([&] { return !kitchen().printed.empty(); });
    ASSERT_EQ(kitchen().printed.size(), 1u);
    EXPECT_EQ(kitchen().printed[0].title, "Boarding pass");
    EXPECT_EQ(kitchen().printed[0].rows.size(), 700u);
    settlePictures();
    detail = history->detail();
    ASSERT_TRUE(detail) << "the reprint is a new entry; the picked one stays picked";
    click(detail->pinButton());
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0].first, "Boarding pass");
    click(detail->revealButton());
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], std::vector<QUrl>{model->history().pngURL(detail->entry().id)});

    // Two picked; a new print comes in first and keeps them picked.
    clickTile(1);
    clickTile(3, "ctrl");
    const auto picked = model->historyPicking().picked;
    record("Fresh", 200, 42, 0s);
    settlePictures();
    EXPECT_EQ(grid().entries().front().title, "Fresh");
    EXPECT_EQ(model->historyPicking().picked, picked);
    ASSERT_TRUE(history->picked());
    click(history->picked()->revealButton());
    ASSERT_EQ(revealed.size(), 2u);
    EXPECT_EQ(revealed[1].size(), 2u) << "both files at once";

    // Escape picks none (the close button shows itself pressed for a moment first).
    press("Escape");
    EXPECT_TRUE(test::waitUntil([&] { return model->historyPicking().picked.empty(); }));
    settleAll();
    EXPECT_FALSE(history->picked());

    // Delete in the detail: the detail closes, then the print leaves the history.
    clickTile(0);
    ASSERT_TRUE(history->detail());
    order.clear();
    const QUuid fresh = history->detail()->entry().id;
    click(history->detail()->deleteButton());
    settleAll();
    EXPECT_EQ(order, (std::vector<std::string>{"picking", "entries"}));
    EXPECT_FALSE(pngExists(fresh));
    EXPECT_FALSE(history->detail());

    // Open Folder and Clear… in the bar; Delete All picks none first, then the history is empty.
    click(*history->openFolderButton());
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(model->history().folder())});
    clickTile(0);
    order.clear();
    const std::size_t count = model->history().entries().size();
    click(*history->clearButton());
    QMessageBox* confirmation = waitForConfirmation(&HistoryPage::confirmsClear);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text().toStdString(), "Delete all " + std::to_string(count) + " prints from History?");
    EXPECT_TRUE(confirmation->informativeText().isEmpty());
    ASSERT_TRUE(destructive(*confirmation));
    EXPECT_EQ(destructive(*confirmation)->text(), "Delete All");
    click(*destructive(*confirmation));
    settleAll();
    EXPECT_EQ(order, (std::vector<std::string>{"picking", "entries"}));
    EXPECT_TRUE(model->history().entries().empty());
    EXPECT_TRUE(history->emptyState().isVisible());
    EXPECT_FALSE(history->clearButton()->isEnabled());
    EXPECT_FALSE(history->printerPicker()->isVisible());
    EXPECT_TRUE(bar->subtitle().isEmpty());
    bool saysNoPrints = false;
    for (QLabel* label : history->emptyState().findChildren<QLabel*>())
        saysNoPrints = saysNoPrints || (label->text() == "No Prints Yet" && label->isVisible());
    EXPECT_TRUE(saysNoPrints);
    test::saveGrab("empty", grabWindow());
}

// A full history of long prints scrolls with the wheel; the pictures of tiles that come into view load then.
TEST_F(HistoryPageTest, AFullHistoryScrollsAndLoadsPicturesAsTilesComeIntoView) {
    makeModel();
    for (int i = 0; i < 100; ++i)
        record("Print " + std::to_string(i), 400 + (i % 7) * 500, i, std::chrono::minutes(100 - i),
               i % 3 ? "Desk" : "Kitchen");
    showHistory();
    ASSERT_EQ(grid().entries().size(), 100u);
    const int lastIndex = 99;
    EXPECT_TRUE(grid().thumbnails().isLoaded(grid().entries()[0].id));
    EXPECT_FALSE(grid().thumbnails().isLoaded(grid().entries()[lastIndex].id)) << "out of sight, not loaded";

    moveTo(tilePoint(0));
    for (int turn = 0; turn < 60; ++turn) x().xdotool({"click", "5"});
    settlePictures();
    QScrollBar& bar = *grid().verticalScrollBar();
    EXPECT_EQ(bar.value(), bar.maximum()) << "scrolled to the end";
    EXPECT_TRUE(grid().thumbnails().isLoaded(grid().entries()[lastIndex].id));
    test::saveGrab("scrolled", grabWindow());

    // A click on the last tile, far down, opens its detail with the whole print.
    clickTile(lastIndex);
    ASSERT_TRUE(history->detail());
    EXPECT_EQ(history->detail()->entry().title, "Print 0");
}

} // namespace
} // namespace quillop
