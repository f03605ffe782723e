/*
 * Builds two ready-styled buttons for the side panels; the parent widget owns them, and the caller
 * connects what a click does.
 */
#include "Quillop/MainWindow/History/HistoryPanelParts.h"

#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QKeySequence>

namespace quillop::HistoryPanelParts {

QPushButton* closeButton(const QString& toolTip, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setIcon(Symbols::icon("xmark.circle.fill", WindowStyle::secondary(button->palette())));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(24, 24);
    button->setToolTip(toolTip);
    // The button shows an icon and no title, so screen readers need the name given here.
    button->setAccessibleName(toolTip);
    // Clicks and Tab leave the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setShortcut(QKeySequence(Qt::Key_Escape));
    return button;
}

QPushButton* destructiveButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    QPalette colors = button->palette();
    colors.setColor(QPalette::ButtonText, WindowStyle::red(colors));
    button->setPalette(colors);
    return button;
}

} // namespace quillop::HistoryPanelParts
