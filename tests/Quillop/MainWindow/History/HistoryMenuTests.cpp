// The tiles' context menus as data: which items a tile's menu has, when they can be chosen, and what choosing
// them does, for one print and for a selection.
#include "Quillop/MainWindow/History/HistoryFixtures.h"
#include "Quillop/MainWindow/History/HistoryMenu.h"
#include "Quillop/Model/FakeModel.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quillop {
namespace {

class HistoryMenuTest : public test::FakeModelTest {
protected:
    // Three prints, the newest first, on the first kept printer.
    void record(int count = 3) {
        for (int i = 0; i < count; ++i) {
            auto printer = printers->list.printers().empty() ? std::nullopt : std::optional(test::printerOf(fake(0)));
            entries.push_back(*model().history().record(test::patternJob("Print " + std::to_string(i), 40, i),
                                                        HistoryEntry::Outcome::printed(), printer, clock.date()));
        }
    }
    HistoryMenuActions actions() {
        HistoryMenuActions made;
        made.reveal = [this](std::vector<QUrl> files) { revealed.push_back(std::move(files)); };
        made.confirmDelete = [this] { ++confirmations; };
        made.deleteEntries = [this](std::set<QUuid> ids) { deleted.push_back(std::move(ids)); };
        made.printAgain = [this](HistoryEntry entry, std::shared_ptr<AppPrinter> printer) {
            reprints.emplace_back(entry.title, printer ? printer->name() : "");
        };
        made.pin = [this](HistoryEntry entry) { pins.push_back(entry.title); };
        return made;
    }
    static std::vector<std::string> titles(const std::vector<HistoryMenuItem>& items) {
        std::vector<std::string> made;
        for (const auto& item : items) made.push_back(item.isDivider ? "—" : item.title);
        return made;
    }
    static const HistoryMenuItem& named(const std::vector<HistoryMenuItem>& items, const std::string& title) {
        for (const auto& item : items)
            if (item.title == title) return item;
        throw std::runtime_error("no item " + title);
    }

    std::vector<HistoryEntry> entries;
    std::vector<std::vector<QUrl>> revealed;
    int confirmations = 0;
    std::vector<std::set<QUuid>> deleted;
    std::vector<std::pair<std::string, std::string>> reprints;
    std::vector<std::string> pins;
};

TEST_F(HistoryMenuTest, OnePrintsMenuFollowsThePrintersAndThePins) {
    printerSetUps.push_back([](test::FakePrinters& p) { p.add("Desk"); });
    model();
    record();
    const HistoryEntry& entry = entries[0];

    // One kept printer, ready, no pins: no "Print Again on", and Pin to Desktop can't be chosen.
    auto items = tileMenu(model(), entry, actions());
    EXPECT_EQ(titles(items),
              (std::vector<std::string>{"Print Again", "Show in Finder", "Pin to Desktop", "—", "Delete"}));
    EXPECT_TRUE(named(items, "Print Again").enabled);
    EXPECT_FALSE(named(items, "Pin to Desktop").enabled);
    EXPECT_TRUE(named(items, "Delete").destructive);

    // The printer not ready with Simulate off: no reprint; with Simulate on it goes to the history.
    fake(0).ready = false;
    EXPECT_FALSE(named(tileMenu(model(), entry, actions()), "Print Again").enabled);
    model().setSimulate(true);
    EXPECT_TRUE(named(tileMenu(model(), entry, actions()), "Print Again").enabled);
    model().setSimulate(false);

    // A second printer brings the submenu, one item per printer in kept order, each as ready as its printer.
    auto& kitchen = printers->add("Kitchen & Co");
    model().pinToDesktop = [](PrintJob, Date) {};
    items = tileMenu(model(), entry, actions());
    EXPECT_EQ(titles(items), (std::vector<std::string>{"Print Again", "Print Again on", "Show in Finder",
                                                       "Pin to Desktop", "—", "Delete"}));
    const auto& on = named(items, "Print Again on").submenu;
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0].title, "Desk");
    EXPECT_FALSE(on[0].enabled);
    EXPECT_EQ(on[1].title, "Kitchen & Co");
    EXPECT_TRUE(on[1].enabled);
    EXPECT_TRUE(named(items, "Pin to Desktop").enabled);

    // Choosing acts on this print alone.
    on[1].action();
    named(items, "Print Again").action();
    named(items, "Show in Finder").action();
    named(items, "Pin to Desktop").action();
    named(items, "Delete").action();
    EXPECT_EQ(reprints,
              (std::vector<std::pair<std::string, std::string>>{{"Print 0", "Kitchen & Co"}, {"Print 0", ""}}));
    EXPECT_EQ(revealed, std::vector<std::vector<QUrl>>{{model().history().pngURL(entry.id)}});
    EXPECT_EQ(pins, std::vector<std::string>{"Print 0"});
    EXPECT_EQ(deleted, std::vector<std::set<QUuid>>{{entry.id}});
    EXPECT_EQ(confirmations, 0) << "one print goes without asking";
    (void)kitchen;
}

TEST_F(HistoryMenuTest, APickedTileOfASelectionActsOnTheSelection) {
    model();
    record(3);
    AppModel::HistoryPicking picking;
    picking.picked = {entries[2].id, entries[0].id};
    model().setHistoryPicking(picking);

    const auto items = tileMenu(model(), entries[2], actions());
    EXPECT_EQ(titles(items), (std::vector<std::string>{"Show 2 in Finder", "—", "Delete 2 Prints…"}));
    EXPECT_TRUE(items[2].destructive);
    items[0].action();
    items[2].action();
    // Their files in history order (newest first), all at once; the deletion asks first.
    EXPECT_EQ(revealed, (std::vector<std::vector<QUrl>>{
                            {model().history().pngURL(entries[2].id), model().history().pngURL(entries[0].id)}}));
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(deleted.empty());

    // A tile outside the selection has its own menu; opening it changes no pick.
    EXPECT_EQ(titles(tileMenu(model(), entries[1], actions())).front(), "Print Again");
    EXPECT_EQ(model().historyPicking(), picking);
    // Without a printer and with Simulate off nothing can print.
    EXPECT_FALSE(named(tileMenu(model(), entries[1], actions()), "Print Again").enabled);
}

} // namespace
} // namespace quillop
