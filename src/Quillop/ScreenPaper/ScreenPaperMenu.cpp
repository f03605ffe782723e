/*
 * Builds the context menu for a point on the hanging paper: entries for the print under the point,
 * if there is one, then entries for the strip as a whole. The closures made here hold a QPointer,
 * so choosing an entry after the paper is gone does nothing.
 */
#include "Quillop/ScreenPaper/ActionItem.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QMenu>
#include <QPointer>

namespace quillop {

std::unique_ptr<QMenu> ScreenPaper::menu(Vec2 point) {
    if (strip_.isEmpty() || ripped_) return nullptr;
    auto menu = std::make_unique<QMenu>();
    QPointer<ScreenPaper> self(this);
    if (const std::optional<int> i = printIndex(point)) {
        // Copied, since the strip can change while the menu is open and pin must still get the
        // print that was clicked.
        const Hanging print = strip_.prints()[std::size_t(*i)];
        PaperActions::menuItems(print.job, print.cameOut, actions, *menu);
        auto* pin = new ActionItem(
            "Pin to Desktop",
            [self, print] {
                if (self) self->pin(print);
            },
            menu.get());
        pin->setToolTip(QStringLiteral("Takes it off and pins it to the desktop. Or drag it off with Option held."));
        menu->addAction(pin);
        menu->addSeparator();
    }
    menu->addAction(new ActionItem(
        strip_.count() == 1 ? "Throw Away" : "Throw Them All Away",
        [self] {
            if (self) self->away();
        },
        menu.get()));
    menu->addAction(new ActionItem(
        "Show in History",
        [self] {
            if (self) self->actions.showHistory();
        },
        menu.get()));
    menu->setToolTipsVisible(true);
    return menu;
}

} // namespace quillop
