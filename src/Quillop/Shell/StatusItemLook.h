#pragma once

#include "Brand/Brand.h"

#include <QString>

#include <cstddef>
#include <string>

namespace quillop {

class AppPrinters;

// What the tray icon shows: the printer's state, dimmed while nothing can print, the hub prints that wait for the
// user's approval, and the tool tip.
struct StatusIconLook {
    Brand::MenuBarState state = Brand::MenuBarState::unavailable;
    // No printer is ready, simulation is off and nothing waits: the icon is dimmed, and still opens its menu.
    bool dimmed = false;
    std::size_t waiting = 0;
    std::string toolTip;
    bool operator==(const StatusIconLook&) const = default;
};

StatusIconLook statusIconLook(const AppPrinters& printers, bool simulate, std::size_t waiting);

// The count as the icon's badge has room for it: "1" to "9", then "9+".
std::string waitingBadgeText(std::size_t waiting);

// The tool tip as the tray is given it. Qt takes a tool tip whose first line looks like markup for rich text, and
// a printer's name comes first: such a tip goes as escaped rich text, which shows exactly the words.
QString trayToolTip(const std::string& text);

} // namespace quillop
