/*
 * Keeps the tray icon and its menu in step with the model. Model signals lead to refreshIcon,
 * which redraws on a changed look, and to rebuildMenu, which turns the entries from statusMenu
 * into actions. A chosen action comes back through perform, which calls the model. As a rebuild
 * can happen while an action of the old menu is still running, old actions and submenus are
 * deleted later, from the event loop.
 */
#include "Quillop/Shell/StatusItemController.h"

#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Shell/ShellCommands.h"
#include "Quillop/Shell/StatusIcon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quillop {

namespace {

// A note's symbol: accent for a ready printer, the secondary text colour otherwise.
QIcon noteIcon(const StatusMenuItem& item) {
    // An error takes the error icon whatever symbol the note names.
    if (item.isError) return QIcon::fromTheme(QStringLiteral("dialog-error"));
    if (item.symbol.empty()) return {};
    const QPalette colors = QApplication::palette();
    return Symbols::icon(item.symbol, item.isReady ? WindowStyle::accent(colors) : WindowStyle::secondary(colors));
}

} // namespace

QString menuTitle(const std::string& text) {
    return QString::fromStdString(text).replace('&', QStringLiteral("&&"));
}

StatusItemController::StatusItemController(AppModel& model, QObject* parent)
    : QObject(parent), model_(model), menu_(std::make_unique<QMenu>()), tray_(new QSystemTrayIcon(this)) {
    menu_->setObjectName("StatusMenu");
    tray_->setContextMenu(menu_.get());
    // Made afresh each time it opens, and whenever what it shows changes while a tray holds it (a tray over D-Bus
    // may keep the menu it was last given).
    connect(menu_.get(), &QMenu::aboutToShow, this, &StatusItemController::rebuildMenu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A right click is left out: the tray opens the context menu for it by itself.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick) popUp();
    });
    for (const auto changed : {&AppModel::printersChanged, &AppModel::hubWaitingChanged, &AppModel::simulateChanged}) {
        connect(&model_, changed, this, &StatusItemController::refreshIcon);
        connect(&model_, changed, this, &StatusItemController::rebuildMenu);
    }
    // The message appears in the menu but not in the icon or its tool tip, so the icon needs no
    // refresh.
    connect(&model_, &AppModel::messageChanged, this, &StatusItemController::rebuildMenu);
    // The icon is set before show, as a tray icon without one has nothing to display.
    refreshIcon();
    rebuildMenu();
    tray_->show();
}

StatusItemController::~StatusItemController() {
    // menu_ is destroyed with the members, but the tray, a child object, lives on until the
    // QObject base is destroyed. It must let go of the menu first.
    tray_->setContextMenu(nullptr);
}

void StatusItemController::refreshIcon() {
    const StatusIconLook look = statusIconLook(model_.printers(), model_.simulate(), model_.hubWaiting().size());
    // look_ starts as a default look, which the first real one may equal; drawn_ makes sure that
    // the first icon is set all the same.
    if (drawn_ && look == look_) return;
    look_ = look;
    drawn_ = true;
    tray_->setIcon(StatusIcon::icon(look_, QApplication::palette().color(QPalette::WindowText)));
    tray_->setToolTip(trayToolTip(look_.toolTip));
}

void StatusItemController::rebuildMenu() {
    StatusMenuHeader header;
    header.printers = printersStatus(model_);
    if (const auto& message = model_.message()) {
        header.message = message->text;
        header.messageIsError = message->isError;
    }
    items_ = statusMenu(header, model_.hubWaiting().size(), model_.printers());

    // clear deletes the actions the menu itself owns, here the separators. Notes and commands
    // belong to made_, so they are merely taken out and outlive this call.
    menu_->clear();
    // The entries of the last menu may be the sender of what runs now: they go once it has returned.
    if (made_) made_.release()->deleteLater();
    // Submenus are children of menu_, which clear doesn't delete, so without this they would pile
    // up with each rebuild.
    for (auto& submenu : submenus_)
        if (submenu) submenu->deleteLater();
    submenus_.clear();
    // The new owner must be in place before addItems, which parents its actions to it.
    made_ = std::make_unique<QObject>();
    addItems(*menu_, items_);
}

void StatusItemController::addItems(QMenu& menu, const std::vector<StatusMenuItem>& items) {
    for (const StatusMenuItem& item : items) {
        switch (item.kind) {
        case StatusMenuItem::Kind::separator:
            menu.addSeparator();
            break;
        case StatusMenuItem::Kind::note: {
            auto* action = new QAction(noteIcon(item), menuTitle(item.title), made_.get());
            action->setEnabled(false);
            menu.addAction(action);
            break;
        }
        case StatusMenuItem::Kind::command: {
            auto* action = new QAction(menuTitle(item.title), made_.get());
            action->setEnabled(item.enabled);
            if (!item.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
            // Copied rather than read from the item later: items_ is replaced on each rebuild,
            // while an action of the last menu may still be running.
            const StatusCommand command = item.command;
            const std::optional<QUuid> printer = item.printer;
            connect(action, &QAction::triggered, this, [this, command, printer] { perform(command, printer); });
            menu.addAction(action);
            break;
        }
        case StatusMenuItem::Kind::submenu: {
            // Parented to the top menu at whatever depth, and listed in submenus_, so that
            // rebuildMenu can drop them all in one pass.
            auto* submenu = new QMenu(menuTitle(item.title), menu_.get());
            submenus_.push_back(submenu);
            addItems(*submenu, item.submenu);
            menu.addMenu(submenu);
            break;
        }
        }
    }
}

void StatusItemController::perform(StatusCommand command, std::optional<QUuid> printer) {
    switch (command) {
    case StatusCommand::openInbox:
        model_.openHubInbox();
        break;
    case StatusCommand::openWindow:
        model_.openWindow();
        break;
    case StatusCommand::openHistory:
        showPage(model_, AppModel::Tab::history);
        break;
    case StatusCommand::openSettings:
        showPage(model_, AppModel::Tab::settings);
        break;
    case StatusCommand::feedPaper:
        // The printer may have been forgotten since the menu was made.
        if (printer)
            if (const auto connection = model_.printers().connection(*printer)) connection->feedPaper(30);
        break;
    case StatusCommand::reconnect:
        model_.printers().reconnect();
        break;
    case StatusCommand::quit:
        model_.quit();
        break;
    }
}

void StatusItemController::popUp() {
    // popup emits aboutToShow first, so this way in gets a fresh menu as well, and it returns
    // without waiting for a choice.
    menu_->popup(QCursor::pos());
}

} // namespace quillop
