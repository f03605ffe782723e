#pragma once

#include "Quillop/Model/AppModel.h"

#include <array>

namespace quillop {

// The pages of the main window as the sidebar lists them, in order, in two sections.
struct SidebarItem {
    AppModel::Tab tab;
    const char* label;
    const char* symbol;
    int section;
};

const std::array<SidebarItem, 4>& sidebarItems();
const SidebarItem& sidebarItem(AppModel::Tab tab);

} // namespace quillop
