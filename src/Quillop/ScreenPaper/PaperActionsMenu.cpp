/*
 * Builds the actions a print's menu offers: saving, copying and, where there are printers,
 * printing. The closures of the actions hold the shared copy of the print, so they still work once
 * the caller's job is gone. menuItems makes the actions in the order shown, adds them to the menu
 * and also hands them back.
 */
#include "PrintRendering/Unicode.h"
#include "Quillop/ScreenPaper/ActionItem.h"
#include "Quillop/ScreenPaper/PaperActions.h"

#include <QMenu>

#include <memory>

namespace quillop {

std::string PaperActions::saveTitle(const std::string& title) {
    const std::vector<std::string> characters = unicode::characters(title);
    std::string shown;
    if (characters.size() <= 40) {
        shown = title;
    } else {
        // A title of 40 characters shows whole, while one of 41 shows its first 39 and the
        // ellipsis, so the shown title is at most 40 long.
        for (std::size_t i = 0; i < 39; ++i) shown += characters[i];
        shown += "…";
    }
    return "Save “" + shown + "”";
}

std::vector<QAction*> PaperActions::menuItems(const PrintJob& job, Date cameOut, const PaperActions& actions,
                                              QMenu& menu) {
    // The items share one copy of the print, however many of them a menu has.
    const auto print = std::make_shared<const PrintJob>(job);
    std::vector<QAction*> items;

    auto* save = new ActionItem(
        saveTitle(job.title), [print, cameOut] { PaperActions::save(*print, cameOut); }, &menu);
    save->setToolTip(QStringLiteral("Saves it as a picture of the paper, in Documents › Quillop."));
    items.push_back(save);

    auto* copy = new ActionItem(
        "Copy", [print] { PaperActions::copy(*print); }, &menu);
    copy->setToolTip(QStringLiteral("Copies it as a picture of the paper, to paste into a message or a document."));
    items.push_back(copy);

    const auto printers = actions.printers();
    // The print function is copied into each closure, so an action doesn't depend on `actions`
    // outliving this call.
    const auto printOn = [print, run = actions.print](const std::string& id) {
        return [print, run, id] { run(*print, id); };
    };
    // One printer gets a direct entry, several share a submenu, and with none there is no print
    // entry.
    if (printers.size() == 1) {
        items.push_back(new ActionItem("Print on " + printers.front().second, printOn(printers.front().first), &menu));
    } else if (printers.size() > 1) {
        auto* parent = new QAction(QStringLiteral("Print on"), &menu);
        // QAction::setMenu takes no ownership, so the submenu is given the menu as its parent.
        auto* submenu = new QMenu(&menu);
        for (const auto& [id, name] : printers) submenu->addAction(new ActionItem(name, printOn(id), submenu));
        parent->setMenu(submenu);
        items.push_back(parent);
    }
    for (QAction* item : items) menu.addAction(item);
    // QMenu hides its actions' tooltips unless told otherwise.
    menu.setToolTipsVisible(true);
    return items;
}

} // namespace quillop
