#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "Quillop/Model/AppModel.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QMenu;

namespace quillop {

// One item of a menu as data, built anew for every request: a title with its action, a submenu, or a divider.
struct HistoryMenuItem {
    std::string title;
    bool enabled = true;
    // Deletes something for good.
    bool destructive = false;
    bool isDivider = false;
    std::vector<HistoryMenuItem> submenu;
    std::function<void()> action;

    static HistoryMenuItem divider() {
        HistoryMenuItem item;
        item.isDivider = true;
        return item;
    }
};

// What the History page does for its tiles' menus.
struct HistoryMenuActions {
    std::function<void(std::vector<QUrl>)> reveal;
    // Asks before deleting the picked prints.
    std::function<void()> confirmDelete;
    std::function<void(std::set<QUuid>)> deleteEntries;
    // None: the printer where the print went.
    std::function<void(HistoryEntry, std::shared_ptr<AppPrinter>)> printAgain;
    std::function<void(HistoryEntry)> pin;
};

// The menu of a tile: for the whole selection when the tile is one of two or more picked prints, else for the
// tile's print alone. Opening it changes nothing.
std::vector<HistoryMenuItem> tileMenu(const AppModel& model, const HistoryEntry& entry,
                                      const HistoryMenuActions& actions);

// The items into a menu, in order.
void fillMenu(QMenu& menu, const std::vector<HistoryMenuItem>& items);

} // namespace quillop
