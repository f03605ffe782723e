#pragma once

#include "Quillop/Shell/StatusItemLook.h"
#include "Quillop/Shell/StatusMenu.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace quillop {

class AppModel;

// The application's item in the desktop's tray: a little printer that shows whether a printer is ready or
// printing and how many hub prints wait for the user, with a tool tip, and a menu of the printers' status and the
// application's commands. The menu is the icon's context menu, and a plain click opens it too. Made once launch
// has finished, kept for the life of the process; main thread only. An icon shown while no tray runs appears
// when one starts.
class StatusItemController final : public QObject {
public:
    explicit StatusItemController(AppModel& model, QObject* parent = nullptr);
    ~StatusItemController() override;

    // The icon and the menu as they stand.
    const StatusIconLook& look() const { return look_; }
    QSystemTrayIcon& trayIcon() const { return *tray_; }
    QMenu& menu() const { return *menu_; }
    const std::vector<StatusMenuItem>& menuItems() const { return items_; }

    // Brings the icon and its tool tip up to date with the model; draws only when the look changed.
    void refreshIcon();
    // Makes the menu afresh from the model.
    void rebuildMenu();
    // What a menu entry does; `printer` is the printer a feed entry names.
    void perform(StatusCommand command, std::optional<QUuid> printer = std::nullopt);

private:
    void addItems(QMenu& menu, const std::vector<StatusMenuItem>& items);
    void popUp();

    AppModel& model_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_;
    StatusIconLook look_;
    bool drawn_ = false;
    std::vector<StatusMenuItem> items_;
    // What the menu was last made of: dropped later, never from inside one of its own actions.
    std::unique_ptr<QObject> made_;
    std::vector<QPointer<QMenu>> submenus_;
};

// A text as a menu entry's title shows it: every "&" stays an "&" rather than marking a shortcut letter.
QString menuTitle(const std::string& text);

} // namespace quillop
