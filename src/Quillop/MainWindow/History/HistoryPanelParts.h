#pragma once

#include <QPushButton>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QWidget;

namespace quillop {

// Shows files selected in the file manager; the History page hands its own to the side panels.
using RevealFiles = std::function<void(std::vector<QUrl>)>;

// The side panels' pieces.
namespace HistoryPanelParts {

// The round close button at a panel's top right, which Escape also presses.
QPushButton* closeButton(const QString& toolTip, QWidget* parent);

// A button that deletes for good: its title in red.
QPushButton* destructiveButton(const QString& title, QWidget* parent);

} // namespace HistoryPanelParts

} // namespace quillop
