// The History page's lists and layout as plain functions: the printer filter's choices, the shown and the
// picked entries, and where the grid puts its tiles.
#include "Quillop/MainWindow/History/HistoryFixtures.h"
#include "Quillop/MainWindow/History/HistoryGridLayout.h"
#include "Quillop/MainWindow/History/HistoryLists.h"
#include "Quillop/MainWindow/History/HistoryPrinters.h"
#include "Quillop/Model/FakePrinters.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

using test::historyEntry;

// Reduces entries to their titles in the order given, so one comparison in the tests below checks
// both which entries a list holds and how they are ordered.
std::vector<std::string> titles(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> made;
    for (const auto& entry : entries) made.push_back(entry.title);
    return made;
}

// Entries are tied to a printer by its id, and the stored name counts only once no kept printer
// has that id. historyEntry gives each entry the same date, so "newest" here means nearest the
// front of the list.
TEST(HistoryLists, PrinterChoicesNameKeptPrintersAsTheyAreNowAndForgottenOnesAsTheirNewestPrint) {
    test::FakePrinters printers;
    auto& desk = printers.add("Desk");
    const HistoryEntry::Printer deskThen{uuidText(desk.id()), "Old desk name"};
    // Never added to `printers`, so its name can only come from the entries. kitchenEarlier shares
    // the id under another name, which must not make a second choice.
    const HistoryEntry::Printer kitchen{uuidText(QUuid::createUuid()), "Kitchen"};
    const HistoryEntry::Printer kitchenEarlier{kitchen.id, "Kitchen before"};

    struct Case {
        const char* what;
        std::vector<HistoryEntry> entries;
        std::vector<HistoryPrinterChoice> choices;
    };
    // Fewer than two different printers give no choices at all, as there is nothing to filter
    // between. Otherwise there is one choice per id, placed by its first entry: in the renamed
    // case Kitchen leads through "a", Desk follows through "c", and "d" adds nothing.
    const Case table[] = {
        {"no history", {}, {}},
        {"no printers", {historyEntry("a"), historyEntry("b")}, {}},
        {"one printer only", {historyEntry("a", deskThen), historyEntry("b"), historyEntry("c", deskThen)}, {}},
        {"renamed and forgotten, newest first",
         {historyEntry("a", kitchen), historyEntry("b"), historyEntry("c", deskThen),
          historyEntry("d", kitchenEarlier)},
         {{kitchen.id, "Kitchen"}, {deskThen.id, "Desk"}}},
        {"kept printer with the newest print comes first",
         {historyEntry("a", deskThen), historyEntry("b", kitchenEarlier), historyEntry("c", kitchen)},
         {{deskThen.id, "Desk"}, {kitchen.id, "Kitchen before"}}},
    };
    for (const Case& c : table) EXPECT_EQ(printerChoices(c.entries, printers), c.choices) << c.what;
}

TEST(HistoryLists, ShownEntriesKeepOrderAndHidePrintsOfOtherOrNoPrinters) {
    const HistoryEntry::Printer desk{"11111111-1111-1111-1111-111111111111", "Desk"};
    const HistoryEntry::Printer kitchen{"22222222-2222-2222-2222-222222222222", "Kitchen"};
    const std::vector<HistoryEntry> entries = {historyEntry("a", desk), historyEntry("b"), historyEntry("c", kitchen),
                                               historyEntry("d", desk)};
    // No value means no filter, which is the one case that shows "b", the entry without a printer.
    // An id that matches nothing gives an empty list, not the whole history.
    const std::pair<std::optional<std::string>, std::vector<std::string>> table[] = {
        {std::nullopt, {"a", "b", "c", "d"}},
        {desk.id, {"a", "d"}},
        {kitchen.id, {"c"}},
        // The comparison is exact: the stored texts are upper case.
        {"11111111-1111-1111-1111-111111111111 ", {}},
        {"gone", {}},
    };
    for (const auto& [shown, expected] : table)
        EXPECT_EQ(titles(shownEntries(entries, shown)), expected) << shown.value_or("all");
}

TEST(HistoryLists, PickedEntriesFollowTheHistoryAndOnlyPickedNeedsExactlyOne) {
    const std::vector<HistoryEntry> entries = {historyEntry("a"), historyEntry("b"), historyEntry("c")};
    AppModel::HistoryPicking picking;
    EXPECT_TRUE(pickedEntries(entries, picking).empty());
    EXPECT_FALSE(onlyPicked(entries, picking));

    // Picked in the reverse of the history's order, so the result can only match if it is built by
    // walking the entries, not the picks.
    picking.picked = {entries[2].id, entries[0].id};
    EXPECT_EQ(titles(pickedEntries(entries, picking)), (std::vector<std::string>{"a", "c"})) << "history order";
    EXPECT_FALSE(onlyPicked(entries, picking));

    picking.picked = {entries[1].id};
    ASSERT_TRUE(onlyPicked(entries, picking));
    EXPECT_EQ(onlyPicked(entries, picking)->title, "b");

    // A pick whose print has left the history shows nothing.
    picking.picked = {QUuid::createUuid()};
    EXPECT_FALSE(onlyPicked(entries, picking));
    // One stale pick and one real one: pickedEntries drops the stale id, yet onlyPicked still
    // refuses. It must therefore count the picks themselves, not the entries found for them.
    picking.picked.insert(entries[1].id);
    EXPECT_EQ(titles(pickedEntries(entries, picking)), std::vector<std::string>{"b"});
    EXPECT_FALSE(onlyPicked(entries, picking)) << "two picked, though one is gone";
}

TEST(HistoryPrinters, ReprintsGoWhereChosenElseWhereThePrintWentElseToTheDefault) {
    test::FakePrinters printers;
    // Added first, which makes it the default that the fallbacks below end at.
    auto& first = printers.add("First");
    auto& desk = printers.add("Desk");
    const HistoryEntry onDesk = historyEntry("a", test::printerOf(desk));
    const HistoryEntry onGone = historyEntry("b", HistoryEntry::Printer{uuidText(QUuid::createUuid()), "Gone"});
    const HistoryEntry nowhere = historyEntry("c");

    EXPECT_EQ(wentTo(printers, onDesk)->id(), desk.id());
    EXPECT_EQ(wentTo(printers, onGone)->id(), first.id()) << "a forgotten printer: the default";
    EXPECT_EQ(wentTo(printers, nowhere)->id(), first.id());
    EXPECT_EQ(reprintPrinter(printers, onDesk, first.id())->id(), first.id()) << "chosen";
    // An id that no printer has is passed over as if nothing were chosen, so the print's own
    // printer is next in line, before the default.
    EXPECT_EQ(reprintPrinter(printers, onDesk, QUuid::createUuid())->id(), desk.id()) << "chosen, since forgotten";
    EXPECT_EQ(reprintPrinter(printers, onDesk, std::nullopt)->id(), desk.id());

    // The label's second argument is the printer to mark as "where it went"; null marks none. The
    // connection note is added independently of that mark.
    desk.ready = false;
    EXPECT_EQ(printerLabel(desk, &desk), "Desk (where it went), not connected");
    EXPECT_EQ(printerLabel(first, &desk), "First");
    EXPECT_EQ(printerLabel(desk, nullptr), "Desk, not connected");
    first.ready = false;
    // wentTo falls back to the default for a forgotten printer, and the label marks whichever
    // printer it is handed, so First gets the mark here.
    EXPECT_EQ(printerLabel(first, wentTo(printers, onGone).get()), "First (where it went), not connected");

    // With no printers there is no default either, so both calls give null and callers have to
    // check before using the result.
    test::FakePrinters none;
    EXPECT_EQ(wentTo(none, onDesk), nullptr);
    EXPECT_EQ(reprintPrinter(none, onDesk, desk.id()), nullptr);
}

TEST(HistoryGridLayout, FitsWholeColumnsCentredAndFindsTilesOnlyOnTiles) {
    const QSize tile(132, 200);
    struct Case {
        int width;
        int columns;
        int left;
    };
    // 132-point columns 16 apart inside 16 points of padding: 164 for one, 312 for two, then 148 each.
    const Case table[] = {{100, 1, 16}, {164, 1, 16}, {311, 1, 89}, {312, 2, 16}, {460, 3, 16}, {700, 4, 62}};
    for (const Case& c : table) {
        // Columns are (width - 16) / 148 rounded down, but at least one; left is half the spare
        // width, but at least 16. For 700: 684 / 148 gives 4 columns, 576 wide with their gaps,
        // and (700 - 576) / 2 = 62. At 100 the tile is wider than the space, and both minimums
        // apply.
        const HistoryGridLayout grid(c.width, 10, tile);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_EQ(grid.left, c.left) << c.width;
    }

    const HistoryGridLayout grid(700, 10, tile);
    EXPECT_EQ(grid.rows, 3);
    EXPECT_EQ(grid.height(), 16 + 3 * 200 + 2 * 18 + 16);
    // Tile 5 of four columns is column 1, row 1. Rows repeat every 218: 200 of tile and 18 of gap.
    EXPECT_EQ(grid.tileRect(5), QRect(62 + 148, 16 + 218, 132, 200));
    // The second point is the last pixel inside tile 0 and the third the first one past it. The
    // short last row holds tiles 8 and 9, so a point where a tile 10 would be must miss. At x =
    // 650 the point is beyond the fourth column, which ends at 638.
    const std::pair<QPoint, int> hits[] = {
        {{62, 16}, 0},
        {{62 + 131, 16 + 199}, 0},
        {{62 + 132, 16}, -1} /* between columns */,
        {{70, 16 + 205}, -1} /* between rows */,
        {{10, 100}, -1} /* margin */,
        {{62 + 2 * 148 + 5, 16 + 2 * 218 + 5}, -1} /* beside the short last row */,
        {{62 + 148 + 5, 16 + 2 * 218 + 5}, 9},
        {{650, 100}, -1},
    };
    for (const auto& [point, index] : hits) EXPECT_EQ(grid.tileAt(point), index) << point.x() << "," << point.y();

    // The tiles a band touches: whole rows, the row a band ends in included.
    EXPECT_EQ(grid.tilesIn(0, 100), std::make_pair(0, 4));
    // The pair is a first index and an end that is not included. Row 0 ends at 216 and row 1
    // starts at 234, so this band touches only row 1, tiles 4 to 7.
    EXPECT_EQ(grid.tilesIn(230, 240), std::make_pair(4, 8));
    // Row 2 would run to 12 if full; the end is held to the 10 tiles there are.
    EXPECT_EQ(grid.tilesIn(500, 900), std::make_pair(8, 10));
    // With no tiles only the padding is left, 16 above and 16 below, with no row gap subtracted.
    EXPECT_EQ(HistoryGridLayout(700, 0, tile).height(), 32);
}

} // namespace
} // namespace quillop
