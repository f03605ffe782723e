#pragma once

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

namespace quillop::test {

// What a menu item shows: its text with "&&" as "&" and a lone "&" (a shortcut mark) left out.
inline std::string shownTitle(const QAction& action) {
    const QString text = action.text();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            shown += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            shown += QLatin1Char('&');
            ++i;
        }
    }
    return shown.toStdString();
}

// A menu as a list: each item's title, "—" for a separator, and a submenu as "Title ▸" followed by its items
// indented by two spaces.
inline std::vector<std::string> menuLines(const QMenu& menu, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines.push_back(indent + "—");
        } else if (action->menu() != nullptr) {
            lines.push_back(indent + shownTitle(*action) + " ▸");
            for (std::string& line : menuLines(*action->menu(), indent + "  ")) lines.push_back(std::move(line));
        } else {
            lines.push_back(indent + shownTitle(*action));
        }
    }
    return lines;
}

// The item with that shown title, searching submenus too; null when there is none.
inline QAction* menuItem(const QMenu& menu, const std::string& title) {
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && shownTitle(*action) == title) return action;
        if (action->menu() != nullptr)
            if (QAction* found = menuItem(*action->menu(), title)) return found;
    }
    return nullptr;
}

} // namespace quillop::test
