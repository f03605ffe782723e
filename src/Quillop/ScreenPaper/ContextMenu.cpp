/*
 * Opens a menu that from then on belongs to itself.
 */
#include "Quillop/ScreenPaper/ContextMenu.h"

namespace quillop {

bool popUpContextMenu(std::unique_ptr<QMenu> menu, QPoint globalPosition) {
    if (!menu) return false;
    // Released because popup returns while the menu is still open.
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(globalPosition);
    return true;
}

} // namespace quillop
