#pragma once

#include <QAction>

#include <functional>
#include <string>

namespace quillop {

// A menu item that runs a closure when it is chosen. Menus are built anew for every request; whoever makes an
// item gives its closure the owner weakly (a QPointer), so that an item that outlives its owner does nothing.
// The title is shown as it stands: an "&" in it marks no shortcut key.
class ActionItem final : public QAction {
    Q_OBJECT
public:
    ActionItem(const std::string& title, std::function<void()> run, QObject* parent = nullptr);

    std::function<void()> run;

    // The title in the form a menu shows literally: every "&" doubled.
    static QString literal(const std::string& title);
};

} // namespace quillop
