/*
 * Holds the fixed table of sidebar pages and finds a page's entry by its tab.
 */
#include "Quillop/MainWindow/SidebarItems.h"

namespace quillop {

const std::array<SidebarItem, 4>& sidebarItems() {
    static const std::array<SidebarItem, 4> items{{
        {AppModel::Tab::text, "Text", "text.alignleft", 0},
        {AppModel::Tab::image, "Image", "photo", 0},
        {AppModel::Tab::history, "History", "clock", 0},
        {AppModel::Tab::settings, "Settings", "gearshape", 1},
    }};
    return items;
}

const SidebarItem& sidebarItem(AppModel::Tab tab) {
    for (const SidebarItem& item : sidebarItems())
        if (item.tab == tab) return item;
    // A tab missing from the table gets the first entry, Text, so the reference stays valid.
    return sidebarItems().front();
}

} // namespace quillop
