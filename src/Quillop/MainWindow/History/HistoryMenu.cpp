/*
 * Builds a tile's menu as plain data and then turns such data into Qt actions. tileMenu chooses
 * between the menu of the selection and that of one print, and fillMenu walks the result, submenus
 * included. The closures hold copies of entries, files and callbacks, so they still work after the
 * lists they were built from are gone.
 */
#include "Quillop/MainWindow/History/HistoryMenu.h"

#include "Quillop/MainWindow/History/HistoryLists.h"
#include "Quillop/MainWindow/History/HistoryPrinters.h"

#include <QMenu>

namespace quillop {

namespace {

HistoryMenuItem item(std::string title, std::function<void()> action, bool enabled = true) {
    HistoryMenuItem made;
    made.title = std::move(title);
    made.action = std::move(action);
    made.enabled = enabled;
    return made;
}

std::vector<HistoryMenuItem> selectionMenu(const AppModel& model, const HistoryMenuActions& actions) {
    const auto picked = pickedEntries(model.history().entries(), model.historyPicking());
    const std::string count = std::to_string(model.historyPicking().picked.size());
    std::vector<QUrl> files;
    for (const HistoryEntry& entry : picked) files.push_back(model.history().pngURL(entry.id));
    HistoryMenuItem remove = item("Delete " + count + " Prints…", actions.confirmDelete);
    remove.destructive = true;
    return {item("Show " + count + " in Finder", [reveal = actions.reveal, files] { reveal(files); }),
            HistoryMenuItem::divider(), remove};
}

} // namespace

std::vector<HistoryMenuItem> tileMenu(const AppModel& model, const HistoryEntry& entry,
                                      const HistoryMenuActions& actions) {
    const auto& picked = model.historyPicking().picked;
    // Both conditions count: a right click on a tile outside a selection of three gets the menu of
    // that tile alone, and the selection stays as it is.
    if (picked.size() >= 2 && picked.contains(entry.id)) return selectionMenu(model, actions);

    std::vector<HistoryMenuItem> items;
    const auto printer = wentTo(model.printers(), entry);
    // The null printer leaves the choice to the callback, while the printer the print went to
    // decides whether the item is enabled.
    items.push_back(item(
        "Print Again", [print = actions.printAgain, entry] { print(entry, nullptr); }, model.canPrint(printer.get())));
    const auto printers = model.printers().printers();
    // With a single printer the submenu would offer no choice, so it is left out.
    if (printers.size() >= 2) {
        HistoryMenuItem on;
        on.title = "Print Again on";
        for (const auto& each : printers)
            on.submenu.push_back(item(
                each->name(), [print = actions.printAgain, entry, each] { print(entry, each); },
                model.canPrint(each.get())));
        items.push_back(std::move(on));
    }
    const QUrl file = model.history().pngURL(entry.id);
    items.push_back(item("Show in Finder", [reveal = actions.reveal, file] { reveal({file}); }));
    // Pinning needs the desktop pins; without them the item stays but can't be chosen.
    items.push_back(item(
        "Pin to Desktop", [pin = actions.pin, entry] { pin(entry); }, bool(model.pinToDesktop)));
    items.push_back(HistoryMenuItem::divider());
    HistoryMenuItem remove = item("Delete", [erase = actions.deleteEntries, id = entry.id] { erase({id}); });
    remove.destructive = true;
    items.push_back(std::move(remove));
    return items;
}

// Calls itself for submenus. An item with a submenu becomes that submenu, and its own action and
// enabled flag are not used.
void fillMenu(QMenu& menu, const std::vector<HistoryMenuItem>& items) {
    for (const HistoryMenuItem& each : items) {
        if (each.isDivider) {
            menu.addSeparator();
            continue;
        }
        // Printer names and titles are shown as they are: no mnemonics.
        QString title = QString::fromStdString(each.title);
        title.replace('&', QStringLiteral("&&"));
        if (!each.submenu.empty()) {
            QMenu* inner = menu.addMenu(title);
            fillMenu(*inner, each.submenu);
            continue;
        }
        QAction* action = menu.addAction(title);
        action->setEnabled(each.enabled);
        // The connection keeps its own copy of the action, so the items may be destroyed as soon
        // as the menu is filled.
        if (each.action) QObject::connect(action, &QAction::triggered, action, each.action);
    }
}

} // namespace quillop
