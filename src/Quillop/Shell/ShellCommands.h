#pragma once

#include "Quillop/Model/AppModel.h"

namespace quillop {

// Brings up the main window on `tab`; the page keeps what it shows when it is the one shown already (Settings
// keeps its settings page).
void showPage(AppModel& model, AppModel::Tab tab);

} // namespace quillop
