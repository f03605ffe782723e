// The tray item as data: its icon's state, tool tip and menu over the model, and what its commands do. No tray is
// needed: the controller reads the model and makes the menu the same way with or without one.
#include "Quillop/Model/FakeModel.h"
#include "Quillop/Shell/StatusIcon.h"
#include "Quillop/Shell/StatusItemController.h"
#include "support/TaskTesting.h"
#include "support/XTest.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QTextDocument>

namespace quillop {
namespace {

using Kind = KeptPrinters::Kind;
using MenuBarState = Brand::MenuBarState;

// The menu as lines: "· " before a note with its symbol in brackets, "---" for a separator, a tab before a
// shortcut, "(off)" after a disabled command, and a submenu's entries indented under it.
std::vector<std::string> describe(const std::vector<StatusMenuItem>& items, const std::string& indent = {}) {
    // Submenus are flattened by recursion, so a whole menu compares as one list of strings and a
    // failed expectation prints it readably.
    std::vector<std::string> lines;
    for (const StatusMenuItem& item : items) {
        std::string line = indent;
        switch (item.kind) {
        case StatusMenuItem::Kind::note:
            line += "· " + item.title;
            // Readiness shows only inside the brackets, as "[printer.fill, accent]" against
            // "[printer]"; a note without a symbol says nothing of it.
            if (!item.symbol.empty()) line += " [" + item.symbol + (item.isReady ? ", accent" : "") + "]";
            if (item.isError) line += " (error)";
            break;
        case StatusMenuItem::Kind::separator:
            line += "---";
            break;
        case StatusMenuItem::Kind::command:
            line += item.title + (item.shortcut.empty() ? "" : "\t" + item.shortcut) + (item.enabled ? "" : " (off)");
            break;
        case StatusMenuItem::Kind::submenu:
            line += item.title + " >";
            break;
        }
        lines.push_back(line);
        // The indent grows by two spaces a level, which gives "  Left" under "Feed Paper >".
        // Entries that are not submenus are expected to have none, and a stray one would turn up
        // here as an extra line.
        for (auto& entry : describe(item.submenu, indent + "  ")) lines.push_back(entry);
    }
    return lines;
}

// The ids run from "print-0" upward, so the prints are distinct; all other fields keep their
// defaults. A count of 0 gives an empty list.
std::vector<HubPrint> waitingPrints(int count) {
    std::vector<HubPrint> prints(std::size_t(count), HubPrint{});
    for (int i = 0; i < count; ++i) prints[std::size_t(i)].id = "print-" + std::to_string(i);
    return prints;
}

// These entries stand in every menu of the table below, with Feed Paper between the two lists
// because its form depends on the printers kept. The closing separator belongs to the first list.
const std::vector<std::string> commands{"Open Quillop", "History", "Settings…\tCtrl+,", "---"};
const std::vector<std::string> ending{"Reconnect", "---", "Quit Quillop\tCtrl+Q"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A test adds to printerSetUps first and calls item() or model() afterwards, so that the printers
// are there when the model is made. Later changes go through the fakes and the model, and the same
// controller is asked again.
class StatusItemTest : public test::FakeModelTest {
protected:
    // Keeps printers as the case says, then makes the model and the item.
    StatusItemController& item() {
        // Made on the first call and returned unchanged after that, until a test resets
        // controller_. This lets one test watch a single item through several changes.
        if (!controller_) controller_ = std::make_unique<StatusItemController>(model());
        return *controller_;
    }
    // Hands the model the list of waiting prints as a hub event, on the test's virtual clock, and
    // then lets the work that follows finish. Without the settling, the item could be read before
    // it has heard of the change.
    void wait(int count) {
        test::runVirtual(clock, model().hubEvent(HubEvent{HubEvent::Waiting{waitingPrints(count), {}}}));
        test::settle(clock);
    }

    // As a member of the derived class it is destroyed before the base fixture's own members.
    std::unique_ptr<StatusItemController> controller_;
};

// Each case builds the whole state before the controller exists, so this covers what an item reads
// when it is made. The next test covers changes that reach an item already there.
TEST_F(StatusItemTest, IconToolTipAndMenuFollowThePrintersTheWaitingPrintsAndSimulation) {
    struct Case {
        const char* name;
        std::function<void(test::FakePrinters&)> printers;
        bool simulate;
        int waiting;
        // In order: the state, whether the icon is dimmed, the number waiting and the tool tip. An
        // unavailable icon is dimmed only while nothing waits and simulation is off, which is why
        // the first case is dimmed and "one waiting, nothing kept" is not.
        StatusIconLook look;
        std::vector<std::string> menu;
    };
    const std::vector<Case> cases{
        {"nothing kept",
         {},
         false,
         0,
         {MenuBarState::unavailable, true, 0, ""},
         joined({commands, {"Feed Paper (off)"}, ending})},
        {"one virtual printer, always ready",
         [](test::FakePrinters& p) {
             // Ready is not enough for Feed Paper: with only a virtual printer kept, the command
             // stays off.
             p.add("Screen", Kind::virtual_);
             p.summaryText = "Screen is ready";
         },
         false,
         0,
         {MenuBarState::ready, false, 0, "Screen is ready"},
         joined({{"· Screen is ready [laptopcomputer, accent]", "---"}, commands, {"Feed Paper (off)"}, ending})},
        {"three waiting",
         [](test::FakePrinters& p) {
             // The details become a note of their own in the menu but stay out of the tool tip,
             // which takes the summary and adds the waiting count on a line below.
             p.add("Desk").detailsText = "Battery 80%";
             p.summaryText = "Desk is ready";
         },
         false,
         3,
         {MenuBarState::ready, false, 3, "Desk is ready\n3 waiting for your approval"},
         joined({{"· Desk is ready [printer.fill, accent]", "· Battery 80%", "---", "3 Prints Wait for You…", "---"},
                 commands,
                 {"Feed Paper"},
                 ending})},
        {"one waiting, nothing kept",
         {},
         false,
         1,
         {MenuBarState::unavailable, false, 1, "1 waiting for your approval"},
         joined({{"1 Print Waits for You…", "---"}, commands, {"Feed Paper (off)"}, ending})},
        {"two Bluetooth printers, one ready",
         [](test::FakePrinters& p) {
             // With two Bluetooth printers, Feed Paper turns into a submenu with an entry for
             // each, and the one that is not ready is listed but off. The first printer is marked
             // "(default)", a mark that a lone printer does not get.
             p.add("Left");
             auto& right = p.add("Right");
             right.ready = false;
             right.headlineText = "Right is not connected";
             p.summaryText = "Left is ready\nRight is not connected";
         },
         false,
         0,
         {MenuBarState::ready, false, 0, "Left is ready\nRight is not connected"},
         joined({{"· Left is ready (default) [printer.fill, accent]", "· Right is not connected [printer]", "---"},
                 commands,
                 {"Feed Paper >", "  Left", "  Right (off)"},
                 ending})},
        {"simulating with none ready",
         [](test::FakePrinters& p) {
             // Simulation does not make the printer count as ready: the state stays unavailable
             // and Feed Paper stays off. It only adds a note and a tool tip line, and keeps the
             // icon from being dimmed.
             auto& desk = p.add("Desk");
             desk.ready = false;
             desk.headlineText = "Desk is not connected";
             p.summaryText = "Desk is not connected";
         },
         true,
         0,
         {MenuBarState::unavailable, false, 0, "Desk is not connected\nSimulating"},
         joined({{"· Desk is not connected [printer]", "· Simulating: prints go to History only [eye]", "---"},
                 commands,
                 {"Feed Paper (off)"},
                 ending})},
        {"printing, and the manager busy",
         [](test::FakePrinters& p) {
             // The menu's notes come from each printer's headline and the tool tip from the
             // summary, so the two may word it differently here. The virtual printer does not
             // count for feeding: with one Bluetooth printer beside it, Feed Paper is a plain
             // command and no submenu.
             p.add("Desk").printing = true;
             p.add("Screen", Kind::virtual_);
             p.managerHeadline = "Looking for a printer to add…";
             p.summaryText = "Desk is printing\nScreen is ready\nLooking for a printer to add…";
         },
         false,
         0,
         {MenuBarState::printing, false, 0, "Desk is printing\nScreen is ready\nLooking for a printer to add…"},
         joined({{"· Desk is ready (default) [printer.fill, accent]", "· Screen is ready [laptopcomputer, accent]",
                  "· Looking for a printer to add… [printer]", "---"},
                 commands,
                 {"Feed Paper"},
                 ending})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller was made over the last case's model, so it goes before clean() and item()
        // makes a new one below.
        controller_.reset();
        clean();
        // Emptied so that the last case's printers are not added again. The first case and the
        // fourth have no function at all, and calling an empty one would throw.
        printerSetUps = {};
        if (c.printers) printerSetUps.push_back(c.printers);
        model().setSimulate(c.simulate);
        if (c.waiting > 0) wait(c.waiting);
        StatusItemController& controller = item();
        EXPECT_EQ(controller.look(), c.look);
        // Submenu entries are lines here but not top-level entries: the two Bluetooth printers
        // give 13 lines from 11 entries, and the action count below is compared with the 11.
        EXPECT_EQ(describe(controller.menuItems()), c.menu);
        // The menu the tray is given has the same entries.
        EXPECT_EQ(controller.menu().actions().size(), qsizetype(controller.menuItems().size()));
    }
}

TEST_F(StatusItemTest, FollowsChangesAndTellsTheMessageAsPlainText) {
    printerSetUps.push_back([](test::FakePrinters& p) {
        p.add("Tom & Jerry's <b>desk</b>");
        p.summaryText = "Tom & Jerry's <b>desk</b> is ready";
    });
    StatusItemController& controller = item();
    EXPECT_EQ(controller.look().state, MenuBarState::ready);

    // A printer that stops being ready dims the icon once the model has told of it.
    fake(0).ready = false;
    // Setting the fake's field tells nobody; this call announces it, and settling lets the news
    // reach the item.
    printers->updated();
    test::settle(clock);
    EXPECT_EQ(controller.look().state, MenuBarState::unavailable);
    EXPECT_TRUE(controller.look().dimmed);
    // The state is still unavailable; simulation alone lifts the dimming, and it does so without
    // any settling.
    model().setSimulate(true);
    EXPECT_FALSE(controller.look().dimmed);
    wait(12);
    EXPECT_EQ(controller.look().waiting, 12u);
    // Index 3 because the printer's note, the simulation note and a separator come first.
    EXPECT_EQ(describe(controller.menuItems())[3], "12 Prints Wait for You…");

    model().setMessage(AppModel::Message{"Couldn't print: <i>out of paper</i>", true});
    // The message joins the notes after the simulation one, at index 2, and pushes the separator
    // and the waiting prints down.
    EXPECT_EQ(describe(controller.menuItems())[2], "· Couldn't print: <i>out of paper</i> (error)");
    // Every "&" is a letter, not a shortcut mark, and markup is shown as written.
    EXPECT_EQ(controller.menu().actions().front()->text(), QStringLiteral("Tom && Jerry's <b>desk</b> is ready"));
    // The summary holds "&" and "<b>", so the tip is read back through a rich text document: what
    // a person would see must equal the plain text, line breaks included.
    const QString tip = trayToolTip(controller.look().toolTip);
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText().toStdString(),
              "Tom & Jerry's <b>desk</b> is ready\nSimulating\n12 waiting for your approval");
    EXPECT_EQ(trayToolTip("Desk is ready\nSimulating"), "Desk is ready\nSimulating") << "plain as it is";
}

TEST_F(StatusItemTest, CommandsReachTheModelAndAGonePrinterIsNotFed) {
    printerSetUps.push_back([](test::FakePrinters& p) {
        p.add("Left");
        // Not ready, yet it still counts towards the two printers that make Feed Paper a submenu.
        p.add("Right").ready = false;
    });
    int opened = 0;
    model().openWindow = [&] { ++opened; };
    StatusItemController& controller = item();
    const auto& items = controller.menuItems();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [](const StatusMenuItem& i) { return i.kind == StatusMenuItem::Kind::submenu; });
    ASSERT_NE(found, items.end());
    const StatusMenuItem feed = *found;
    // The entries carry the printers' ids in the order they were kept, so a command names its
    // printer by id and not by its place in the menu.
    const QUuid left = *feed.submenu.at(0).printer;
    const QUuid right = *feed.submenu.at(1).printer;
    EXPECT_EQ(left, fake(0).id());

    controller.perform(StatusCommand::feedPaper, left);
    EXPECT_EQ(fake(0).feeds, std::vector<std::uint16_t>{30});
    EXPECT_TRUE(fake(1).feeds.empty());

    // Forgotten while the menu was open: its entry does nothing.
    auto gone = printers->fakes.at(left);
    // The handle was taken from the map beforehand, since forgetting removes the entry there and
    // the feeds are still read afterwards.
    printers->forget(*gone);
    controller.perform(StatusCommand::feedPaper, left);
    // A feed without a printer does nothing either; the check on Right below shows that neither
    // call falls back to the remaining one.
    controller.perform(StatusCommand::feedPaper, std::nullopt);
    EXPECT_EQ(gone->feeds, std::vector<std::uint16_t>{30});
    EXPECT_FALSE(printers->fakes.count(left));
    EXPECT_TRUE(printers->fakes.at(right)->feeds.empty());

    controller.perform(StatusCommand::reconnect);
    EXPECT_EQ(printers->reconnects, 1);
    controller.perform(StatusCommand::openWindow);
    EXPECT_EQ(model().tab(), AppModel::Tab::text);
    controller.perform(StatusCommand::openHistory);
    EXPECT_EQ(model().tab(), AppModel::Tab::history);
    // Set to a chosen page first, so that the check after openSettings can tell a kept page from
    // one that was reset.
    model().setSettingsTab(AppModel::SettingsTab::hub);
    controller.perform(StatusCommand::openSettings);
    EXPECT_EQ(model().tab(), AppModel::Tab::settings);
    EXPECT_EQ(model().settingsTab(), AppModel::SettingsTab::hub) << "Settings keeps its page";
    // One each for the window, History and Settings; feeding and reconnecting leave the window
    // alone.
    EXPECT_EQ(opened, 3);
}

TEST(StatusIcon, DrawsTheArtInTheInkDimmedOrWithTheCountInItsBadge) {
    const QColor ink(30, 40, 50);
    const auto at = [](const QImage& image, int x, int y) { return image.pixelColor(x, y); };
    const QImage ready = StatusIcon::image({MenuBarState::ready, false, 0, ""}, ink, 16);
    ASSERT_EQ(ready.size(), QSize(16, 16));
    EXPECT_EQ(at(ready, 4, 1), ink) << "row 1 of the ready art starts at column 4";
    EXPECT_EQ(at(ready, 3, 1).alpha(), 0);
    EXPECT_EQ(at(ready, 0, 0).alpha(), 0);

    const QImage dimmed = StatusIcon::image({MenuBarState::unavailable, true, 0, ""}, ink, 16);
    // Dimming scales the ink's opacity to 0.4, about 102 of 255; the margin of 2 allows for
    // rounding.
    EXPECT_NEAR(at(dimmed, 4, 1).alpha(), 0.4 * 255, 2);
    EXPECT_EQ(at(dimmed, 4, 2).alpha(), 0) << "the unavailable art is an outline: row 2 is orange in the art";

    // Three waiting: a badge 5 cells wide at the bottom right, a clear cell around it.
    const QImage three = StatusIcon::image({MenuBarState::ready, false, 3, ""}, ink, 16);
    // The badge is 5 by 7 cells, so in a 16 pixel square it covers columns 11 to 15 and rows 9 to
    // 15. Pixel (12, 10) is then its cell (1, 1), and column 10 is the clear gap beside it.
    EXPECT_EQ(at(three, 15, 15), Brand::color(0xFF5A36));
    EXPECT_EQ(at(three, 12, 10), QColor(Qt::white)) << "the top bar of the 3";
    EXPECT_EQ(at(three, 12, 11), Brand::color(0xFF5A36));
    EXPECT_EQ(at(three, 10, 12).alpha(), 0) << "the printer's line stops short of the badge";
    EXPECT_EQ(at(three, 9, 12), ink);
    EXPECT_EQ(StatusIcon::badge(3).width(), 5);
    // In the art "o" is the badge's orange and "w" the white of the text. "9+" needs 9 cells of
    // width where a single digit needs 5.
    EXPECT_EQ(StatusIcon::badge(12),
              (PixelArt{{"ooooooooo", "owwwooooo", "owowoowoo", "owwwowwwo", "ooowoowoo", "owwwooooo", "ooooooooo"}}));

    // The count stands whole up to 9; from 10 on the badge says "9+".
    const PixelArt nine{{"ooooo", "owwwo", "owowo", "owwwo", "ooowo", "owwwo", "ooooo"}};
    const PixelArt ninePlus = StatusIcon::badge(12);
    const std::vector<std::pair<std::size_t, PixelArt>> counts{{9, nine}, {10, ninePlus}, {11, ninePlus}};
    for (const auto& [waiting, art] : counts) EXPECT_EQ(StatusIcon::badge(waiting), art) << waiting << " waiting";
    EXPECT_EQ(waitingBadgeText(9), "9");
    EXPECT_EQ(waitingBadgeText(10), "9+");

    // Larger squares: whole cells, centred; scale 2 from 32 pixels.
    const QImage wide = StatusIcon::image({MenuBarState::ready, false, 0, ""}, ink, 24);
    // At 24 pixels the art stays at scale 1 with a margin of (24 - 16) / 2 = 4, so cell (4, 1)
    // lands on pixel (8, 5).
    EXPECT_EQ(at(wide, 4 + 4, 4 + 1), ink);
    EXPECT_EQ(at(wide, 4 + 3, 4 + 1).alpha(), 0);
    const QImage large = StatusIcon::image({MenuBarState::printing, false, 0, ""}, ink, 48);
    // At 48 pixels the scale is still 2: the art takes 32 pixels and the margin is (48 - 32) / 2 =
    // 8. Cell (4, 1) covers pixels 16 to 17 across and 10 to 11 down; both its corners are
    // checked, and then the clear pixel to its left.
    EXPECT_EQ(at(large, 8 + 8, 8 + 2), ink);
    EXPECT_EQ(at(large, 8 + 9, 8 + 3), ink);
    EXPECT_EQ(at(large, 8 + 7, 8 + 2).alpha(), 0);

    // Every look at every size, on a tray's light grey, kept for a person to look at.
    const std::vector<StatusIconLook> looks{
        {MenuBarState::unavailable, true, 0, ""}, {MenuBarState::unavailable, false, 0, ""},
        {MenuBarState::ready, false, 0, ""},      {MenuBarState::printing, false, 0, ""},
        {MenuBarState::ready, false, 3, ""},      {MenuBarState::unavailable, false, 12, ""}};
    // Each look has a column and each size a row, in squares of 56 pixels with a margin of 8. The
    // height is written for 6 sizes, so it has to grow along with StatusIcon::sizes.
    QImage sheet(int(looks.size()) * 56 + 8, 6 * 56 + 8, QImage::Format_RGB32);
    sheet.fill(QColor(0xdd, 0xdd, 0xdd));
    QPainter painter(&sheet);
    int row = 0;
    for (const int size : StatusIcon::sizes) {
        for (std::size_t column = 0; column < looks.size(); ++column)
            painter.drawImage(8 + int(column) * 56, 8 + row * 56, StatusIcon::image(looks[column], Qt::black, size));
        ++row;
    }
    // Painting has to end before the sheet is read for scaling.
    painter.end();
    test::saveGrab("icons", sheet.scaled(sheet.size() * 2));
}

} // namespace
} // namespace quillop
