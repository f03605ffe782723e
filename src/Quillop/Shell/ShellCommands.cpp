/*
 * Selects the page first, then opens the window on it.
 */
#include "Quillop/Shell/ShellCommands.h"

namespace quillop {

void showPage(AppModel& model, AppModel::Tab tab) {
    if (model.tab() != tab) model.setTab(tab);
    model.openWindow();
}

} // namespace quillop
