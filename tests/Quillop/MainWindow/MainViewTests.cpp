// The main window's content offscreen: the sidebar's pages and sections, how a pick reaches the model and the
// model's tab reaches the sidebar, and the page built anew at each change of tab.
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "Quillop/MainWindow/SidebarItems.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/Model/FakeModel.h"
#include "support/TaskTesting.h"

#include <QListWidget>
#include <QPointer>

namespace quillop {
namespace {

using Tab = AppModel::Tab;

TEST(SidebarItems, ListThePagesInTwoSections) {
    const auto& items = sidebarItems();
    const std::tuple<Tab, std::string, std::string, int> expected[] = {
        {Tab::text, "Text", "text.alignleft", 0},
        {Tab::image, "Image", "photo", 0},
        {Tab::history, "History", "clock", 0},
        {Tab::settings, "Settings", "gearshape", 1},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& [tab, label, symbol, section] = expected[i];
        EXPECT_EQ(items[i].tab, tab);
        EXPECT_EQ(items[i].label, label);
        EXPECT_EQ(items[i].symbol, symbol);
        EXPECT_EQ(items[i].section, section);
        EXPECT_TRUE(Symbols::isKnown(symbol)) << symbol << " has a drawing of its own";
        EXPECT_FALSE(Symbols::themeNames(symbol).isEmpty()) << symbol;
    }
    // The symbols of the status views, the Print button and the settings have theirs too.
    for (const char* symbol :
         {"printer", "printer.fill", "laptopcomputer", "eye", "tray.full", "cpu", "chevron.up", "chevron.down"}) {
        EXPECT_TRUE(Symbols::isKnown(symbol)) << symbol;
        EXPECT_FALSE(Symbols::themeNames(symbol).isEmpty()) << symbol;
    }
    EXPECT_EQ(Symbols::themeNames("printer.fill").back(), "printer");
}

class MainViewTest : public test::FakeModelTest {
public:
    // Pages that say which tab they were made for, counted.
    PageMaker countingPages() {
        return [this](AppModel& model, Tab tab, PageBar& bar) {
            ++made;
            return makePage(model, tab, bar);
        };
    }
    int made = 0;
};

TEST_F(MainViewTest, ThePageFollowsTheModelsTabAndIsMadeAnewEachTime) {
    AppModel& m = model();
    m.setTab(Tab::history);
    MainView view(m, countingPages());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(view.bar().title(), "History");
    EXPECT_EQ(view.windowTitle(), "History");
    QListWidget& list = view.sidebar().list();
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems().front()->text(), "History");

    // A pick in the sidebar chooses the page.
    QPointer<QWidget> old = view.page();
    list.findItems("Settings", Qt::MatchExactly).front()->setSelected(true);
    EXPECT_EQ(m.tab(), Tab::settings);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(view.bar().title(), "Settings");
    EXPECT_NE(view.page(), old.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "only the page shown exists";

    // Clearing the selection, as a click on empty space does, leaves the page as it is.
    list.clearSelection();
    EXPECT_EQ(m.tab(), Tab::settings);
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems().front()->text(), "Settings");
    EXPECT_EQ(made, 2);

    // The gap between the sections can't be picked; picking the page shown changes nothing.
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().isEmpty()) {
            EXPECT_EQ(list.item(row)->flags(), Qt::NoItemFlags);
        }
    }
    list.findItems("Settings", Qt::MatchExactly).front()->setSelected(true);
    EXPECT_EQ(made, 2);

    // A tab set elsewhere (linking the hub shows Settings, a paper's "Show in History") shows in the sidebar.
    m.setTab(Tab::image);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(list.selectedItems().front()->text(), "Image");
    EXPECT_EQ(view.bar().title(), "Image");
}

TEST_F(MainViewTest, TheSidebarStaysBetweenItsWidths) {
    MainView view(model(), makePage);
    EXPECT_EQ(view.minimumSize(), QSize(940, 540));
    EXPECT_EQ(view.sidebar().minimumWidth(), 190);
    EXPECT_EQ(view.sidebar().maximumWidth(), 280);
    view.resize(1140, 760);
    view.show();
    test::settle(clock);
    EXPECT_EQ(view.sizes().front(), Sidebar::idealWidth);
    view.setSizes({600, 540});
    test::settle(clock);
    EXPECT_EQ(view.sidebar().width(), 280);
    view.setSizes({50, 1090});
    test::settle(clock);
    EXPECT_EQ(view.sidebar().width(), 190);
}

} // namespace
} // namespace quillop
