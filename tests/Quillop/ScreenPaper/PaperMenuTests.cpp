// The screen paper's context menu and the paper actions behind it: the items for the print under the pointer,
// the printers to print on, throwing away and the history, and saving and copying a print's picture.
#include "MenuTesting.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "RecordingDesktop.h"
#include "ScreenPaperTesting.h"
#include "support/Waiting.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimeZone>

#include <set>

using namespace quillop;

namespace {

using Printers = std::vector<std::pair<std::string, std::string>>;

// Forty user-perceived characters: 38 letters, an "é" made of two scalars and a thumb with a skin tone.
const std::string forty = std::string(38, 'a') + "e\u0301" + "\U0001F44D\U0001F3FD";

// Each printer is an identifier followed by the name shown in the menu. The number of hanging
// prints decides between throwing away one print and all of them, and the lines are the whole menu
// from top to bottom.
struct MenuCase {
    const char* name;
    std::string title;
    Printers printers;
    int hanging;
    std::vector<std::string> lines;
};

class PaperMenuTest : public test::ScreenPaperTest {
protected:
    // Hangs prints titled `title` (the newest last) and asks for the menu on the newest.
    std::unique_ptr<QMenu> menuOn(const std::string& title, int hanging) {
        // Each print is finished before the next starts, and the growing first argument keeps
        // prints with the same title from being made alike.
        for (int i = 0; i < hanging; ++i) finish(*start(test::printOf(30 + i, title)));
        return paper->menu(onThePaper());
    }
};

TEST_F(PaperMenuTest, TheMenuHoldsThePrintsActionsThePrintersAndTheWholeStrip) {
    // Titles are cut by user-perceived characters, not bytes: 40 stay whole, and 41 become 39 and
    // an ellipsis. The thumb with its skin tone takes 8 bytes in UTF-8, so dropping 8 bytes from
    // the end removes exactly that one character. No printer gives no print item, one gives a
    // direct item and several give a submenu. Ampersands have a case of their own because Qt reads
    // a single one in an item's text as the mark of a shortcut key.
    const std::vector<MenuCase> cases{
        {"a title of 40 characters, no Bluetooth printer, one print",
         forty,
         {},
         1,
         {"Save “" + forty + "”", "Copy", "Pin to Desktop", "—", "Throw Away", "Show in History"}},
        {"a title of 41 characters, one printer, two prints",
         forty + "b",
         {{"A1B2", "Desk"}},
         2,
         {"Save “" + forty.substr(0, forty.size() - 8) + "…”", "Copy", "Print on Desk", "Pin to Desktop", "—",
          "Throw Them All Away", "Show in History"}},
        {"three printers in their kept order, an ampersand in the title and in a name",
         "Fish & Chips",
         {{"1", "Kitchen"}, {"2", "R&D"}, {"3", "Attic"}},
         3,
         {"Save “Fish & Chips”", "Copy", "Print on ▸", "  Kitchen", "  R&D", "  Attic", "Pin to Desktop", "—",
          "Throw Them All Away", "Show in History"}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        remake({test::laptopScreen()});
        // Set after remake(), since the callback has to be on the paper that this case uses. The
        // lambda holds its own copy of the list.
        paper->actions.printers = [printers = c.printers] { return printers; };
        const std::unique_ptr<QMenu> menu = menuOn(c.title, c.hanging);
        ASSERT_TRUE(menu);
        EXPECT_EQ(test::menuLines(*menu), c.lines);
        EXPECT_TRUE(menu->toolTipsVisible());
        EXPECT_EQ(test::menuItem(*menu, "Copy")->toolTip().toStdString(),
                  "Copies it as a picture of the paper, to paste into a message or a document.");
        EXPECT_EQ(test::menuItem(*menu, "Pin to Desktop")->toolTip().toStdString(),
                  "Takes it off and pins it to the desktop. Or drag it off with Option held.");
    }
}

TEST_F(PaperMenuTest, NoMenuWhileNothingHangs) {
    EXPECT_FALSE(paper->menu({10, 10}));
    hang(30);
    // The first check has a paper that never held a print, this one a paper whose print has gone.
    // It asks through the panel's own menu maker instead of calling menu() on the paper.
    paper->away();
    EXPECT_FALSE(paper->makePanel().second->makeMenu({10, 10}));
}

// Each item does what it says for the print under the pointer, and nothing once the paper is gone.
TEST_F(PaperMenuTest, TheItemsPrintPinThrowAndShowTheHistory) {
    struct Printed {
        PrintJob job;
        std::string printer;
    };
    std::vector<Printed> printed;
    int histories = 0;
    std::vector<PrintJob> pinned;
    paper->actions.printers = [] { return Printers{{"1", "Kitchen"}, {"2", "Attic"}}; };
    paper->actions.print = [&](PrintJob job, std::string printer) { printed.push_back({std::move(job), printer}); };
    paper->actions.showHistory = [&] { ++histories; };
    // Returning true reports the print as stored, so it stays off the strip; the next test returns
    // false and gets it back.
    paper->onPin = [&](PrintJob job, Date, std::optional<ScreenPoint>, std::optional<Screen>) {
        pinned.push_back(std::move(job));
        return true;
    };
    hang(40);
    hang(30);
    // The newest print is at the front, and it is the one under onThePaper(). It is copied because
    // pinning takes it off the strip.
    const PrintJob newest = paper->strip().prints().front().job;

    std::unique_ptr<QMenu> menu = paper->menu(onThePaper());
    test::menuItem(*menu, "Attic")->trigger();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].job, newest);
    // The action gets the printer's identifier, although the item was found by its name, "Attic".
    EXPECT_EQ(printed[0].printer, "2");
    test::menuItem(*menu, "Show in History")->trigger();
    EXPECT_EQ(histories, 1);

    test::menuItem(*menu, "Pin to Desktop")->trigger();
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0], newest);
    EXPECT_EQ(paper->strip().count(), 1);
    // This menu was made before the first pin and still stands for that print. The print that is
    // now the newest must not be pinned in its place.
    test::menuItem(*menu, "Pin to Desktop")->trigger();
    EXPECT_EQ(pinned.size(), 1u) << "a print that left the strip is not pinned again";

    // One print is left, so a new menu offers "Throw Away" and not "Throw Them All Away".
    menu = paper->menu(onThePaper());
    test::menuItem(*menu, "Throw Away")->trigger();
    EXPECT_TRUE(paper->strip().isEmpty());

    hang(20);
    menu = paper->menu(onThePaper());
    // The test owns the menu, so it outlives the paper, and its items must cope with the paper
    // being destroyed.
    paper.reset();
    test::menuItem(*menu, "Show in History")->trigger();
    test::menuItem(*menu, "Throw Away")->trigger();
    EXPECT_EQ(histories, 1) << "an item that outlived the paper does nothing";
}

// A print that the pins could not store hangs again where it was, the others around it as before.
TEST_F(PaperMenuTest, APrintThatCouldNotBePinnedHangsAgainWhereItWas) {
    int asked = 0;
    paper->onPin = [&](PrintJob, Date, std::optional<ScreenPoint>, std::optional<Screen>) {
        ++asked;
        return false;
    };
    hang(40);
    hang(30);
    hang(20);
    // A copy, so it still shows the old order, and before[1] stays valid, while pin() changes the
    // strip.
    const std::vector<ScreenPaper::Hanging> before = paper->strip().prints();
    const ScreenRect frame = paper->panel()->frame();
    // The middle one of three: a print put back at either end would change the order and fail the
    // comparison.
    paper->pin(before[1]);
    // Without this count the test would also pass if pin() did nothing at all.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(paper->strip().prints(), before);
    EXPECT_EQ(paper->panel()->frame(), frame);

    // The only print: the paper stays on the screen.
    remake({test::laptopScreen()});
    paper->onPin = [](PrintJob, Date, std::optional<ScreenPoint>, std::optional<Screen>) { return false; };
    hang(40);
    paper->pin(paper->strip().prints().front());
    EXPECT_EQ(paper->strip().count(), 1);
    EXPECT_TRUE(paper->panel()->isVisible());
}

// New files are numbered past the names already in the saved folder, so files left by an earlier
// test would change the expected names. Reveals and alerts go to a recording desktop, where the
// tests read them back.
class PaperActionsTest : public test::ScreenPaperTest {
protected:
    PaperActionsTest() { QDir(folder()).removeRecursively(); }
    ~PaperActionsTest() override { QDir(folder()).removeRecursively(); }

    static QString folder() { return PaperActions::savedFolder(); }
    // Runs the real event loop until `done` holds (bounded): the pictures are made on other threads.
    static bool settle(const std::function<bool()>& done) { return test::waitUntil(done); }

    // Has to be declared before the reference below, which is bound to its desktop: members are
    // initialised in the order of declaration.
    test::UsingRecordingDesktop using_;
    test::RecordingDesktop& desktop = *using_.desktop;
};

TEST_F(PaperActionsTest, SavingThreeTimesGivesThreeFilesAndShowsEach) {
    EXPECT_EQ(folder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Quillop");
    hang(60);
    const ScreenPaper::Hanging print = paper->strip().prints().front();
    const std::string name =
        PaperPicture::fileName(print.job.title, print.job.sender, print.cameOut, QTimeZone::systemTimeZone());
    ASSERT_TRUE(QString::fromStdString(name).endsWith(".png"));
    const QString stem = QString::fromStdString(name).chopped(4);

    // All three saves are asked for before any is waited for, and each menu is destroyed at the
    // end of its statement, so a save must not depend on its menu. The saves may finish in any
    // order, which is why the names are compared as sets.
    for (int i = 0; i < 3; ++i) test::menuItem(*paper->menu(onThePaper()), "Save “Note”")->trigger();
    ASSERT_TRUE(settle([&] { return desktop.revealed.size() == 3; }));
    EXPECT_TRUE(desktop.alerts.empty());
    const std::set<std::string> expected{(stem + ".png").toStdString(), (stem + " 2.png").toStdString(),
                                         (stem + " 3.png").toStdString()};
    std::set<std::string> shown;
    for (const QString& file : desktop.revealed) shown.insert(QFileInfo(file).fileName().toStdString());
    EXPECT_EQ(shown, expected);
    // Reads the folder itself too, so an extra file that was never revealed would be noticed.
    std::set<std::string> saved;
    for (const QString& file : QDir(folder()).entryList(QDir::Files)) saved.insert(file.toStdString());
    EXPECT_EQ(saved, expected);
    // The sheet at 3 pixels a dot: (444 + 24) × 3 across, (60 + 84) × 3 along.
    EXPECT_EQ(QImage(QDir(folder()).filePath(stem + " 3.png")).size(), QSize(1404, 432));
}

TEST_F(PaperActionsTest, ASaveThatCannotBeWrittenIsToldWithThePrintsTitle) {
    // A file where the folder would go: not even the superuser can save there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder()).path()));
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The angle brackets must reach the alert as they are, neither escaped nor taken for markup.
    PrintJob job = test::printOf(40, "Shopping <list>");
    const std::shared_ptr<test::TaskOutcome<std::optional<QString>>> saved =
        std::make_shared<test::TaskOutcome<std::optional<QString>>>();
    // The save is a coroutine that ends while the event loop runs, so the watcher puts its outcome
    // into a shared object that the wait below polls.
    QCoro::Task<> watcher = test::captureOutcome(PaperActions::save(job, Date{}), saved);
    ASSERT_TRUE(settle([&] { return saved->done; }));
    // Holds both when no value was captured and when the captured value is an empty optional.
    EXPECT_FALSE(saved->value && *saved->value);
    ASSERT_EQ(desktop.alerts.size(), 1u);
    EXPECT_EQ(desktop.alerts[0].title, "Shopping <list>");
    EXPECT_NE(desktop.alerts[0].reason.find(QDir::toNativeSeparators(folder()).toStdString()), std::string::npos)
        << desktop.alerts[0].reason;
    EXPECT_EQ(PaperDesktop::couldNotSaveMessage("Shopping <list>"), "Couldn't save “Shopping <list>”");
    EXPECT_TRUE(desktop.revealed.empty());
    EXPECT_TRUE(QFileInfo(folder()).isFile()) << "what was there stays as it was";
}

TEST_F(PaperActionsTest, CopyPutsThePngAndTheImageOnTheClipboard) {
    // The wait below ends as soon as the clipboard has a PNG, so one left from before would end it
    // too early.
    QGuiApplication::clipboard()->clear();
    hang(60);
    test::menuItem(*paper->menu(onThePaper()), "Copy")->trigger();
    ASSERT_TRUE(settle([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr && data->hasFormat("image/png");
    }));
    // Fetched again after the wait, because the clipboard's data can be replaced while the event
    // loop runs.
    const QMimeData& data = *QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(data.hasImage());
    const QImage png = QImage::fromData(data.data("image/png"), "PNG");
    EXPECT_EQ(png.size(), QSize(1404, 432));
    EXPECT_EQ(qvariant_cast<QImage>(data.imageData()).size(), QSize(1404, 432));
    EXPECT_TRUE(desktop.revealed.empty() && desktop.alerts.empty());
}

} // namespace
