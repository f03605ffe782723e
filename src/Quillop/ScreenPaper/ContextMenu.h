#pragma once

#include <QMenu>
#include <QPoint>

#include <memory>

namespace quillop {

// Shows a menu made for a click as a context menu at a global position; the menu deletes itself once it has
// closed. False when there is no menu to show.
bool popUpContextMenu(std::unique_ptr<QMenu> menu, QPoint globalPosition);

} // namespace quillop
