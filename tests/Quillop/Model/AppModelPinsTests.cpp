// The model and the desktop pins: prints pinned from the paper and from the History page reach the pins, and a
// print that cannot be pinned says so and stays where it was.
#include "FakeModel.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/ScreenPaper/MenuTesting.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "support/TaskTesting.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace quillop;

namespace {

class AppModelPinsTest : public test::FakeModelTest {
protected:
    static PrintJob note(std::string title, int rows = 40) {
        return PrintJob{std::move(title),
                        std::vector<Scanline>(std::size_t(rows), Scanline([](int x) { return x % 3 == 0; })),
                        PrintSource::api, std::nullopt, std::nullopt};
    }
    // Feeds a print out on the model's screen paper.
    void hang(PrintJob job) { test::runVirtual(clock, model().screenPaper().show(std::move(job))); }
    // The screen paper's menu on its newest print.
    std::unique_ptr<QMenu> paperMenu() {
        const Layer& paper = *model().screenPaper().view()->paper();
        return model().screenPaper().menu({paper.position().x, paper.position().y - 10});
    }
    static QString pinsFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop/Pins";
    }
};

TEST_F(AppModelPinsTest, PrintsPinnedFromThePaperAndTheHistoryReachTheDesktop) {
    AppModel& m = model();
    EXPECT_EQ(m.pins().board().folder(), pinsFolder());
    m.start();

    m.pinToDesktop(note("From the history"), Date{});
    ASSERT_EQ(m.pins().board().pins().size(), 1u);
    EXPECT_EQ(m.pins().board().pins()[0].title, "From the history");
    EXPECT_EQ(m.pins().panels().size(), 1u);

    hang(note("Older"));
    hang(note("Newer"));
    test::menuItem(*paperMenu(), "Pin to Desktop")->trigger();
    ASSERT_EQ(m.pins().board().pins().size(), 2u);
    EXPECT_EQ(m.pins().board().pins()[1].title, "Newer");
    ASSERT_EQ(m.screenPaper().strip().count(), 1);
    EXPECT_EQ(m.screenPaper().strip().prints()[0].job.title, "Older");
    EXPECT_EQ(m.message(), std::nullopt);

    // Both menus reach the model's actions.
    const std::unique_ptr<QMenu> menu = m.pins().panel(m.pins().board().pins()[0].id)->makeMenu();
    ASSERT_TRUE(menu);
    EXPECT_NE(test::menuItem(*menu, "Save “From the history”"), nullptr);
    test::menuItem(*paperMenu(), "Show in History")->trigger();
    EXPECT_EQ(m.tab(), AppModel::Tab::history);
}

// The pins are reopened when the model starts.
TEST_F(AppModelPinsTest, StoredPinsReopenAtStart) {
    {
        PinBoard board(pinsFolder());
        ASSERT_TRUE(board.pin(note("Kept"), Date{}, {100, 500}));
    }
    AppModel& m = model();
    EXPECT_TRUE(m.pins().panels().empty()) << "nothing shows before the start";
    m.start();
    ASSERT_EQ(m.pins().panels().size(), 1u);
    EXPECT_TRUE(m.pins().panels().begin()->second->isVisible());
}

// Where the pins folder cannot be made, no pin can be stored: the print stays on the paper where it hung, and
// the status line tells which print could not be pinned.
TEST_F(AppModelPinsTest, APrintThatCannotBePinnedHangsAgainAndTheStatusLineSaysSo) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pinsFolder()).path()));
    QFile blocker(pinsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppModel& m = model();
    m.start();

    hang(note("Oldest"));
    hang(note("Middle"));
    hang(note("Newest"));
    const auto before = m.screenPaper().strip().prints();
    m.screenPaper().pin(before[1]);
    EXPECT_EQ(m.screenPaper().strip().prints(), before);
    EXPECT_EQ(m.message(), (AppModel::Message{"Couldn't pin “Middle”.", true}));
    EXPECT_TRUE(m.pins().panels().empty());

    m.setMessage(std::nullopt);
    m.pinToDesktop(note("From the history"), Date{});
    EXPECT_EQ(m.message(), (AppModel::Message{"Couldn't pin “From the history”.", true}));
    EXPECT_TRUE(m.pins().board().pins().empty());
}

} // namespace
