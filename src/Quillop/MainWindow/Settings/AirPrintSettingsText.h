#pragma once

#include <string>
#include <vector>

namespace quillop {

// The wording of the AirPrint settings page.
namespace AirPrintSettingsText {

inline constexpr const char* shareSwitch = "Share over AirPrint";
inline constexpr const char* nameLabel = "Name";
inline constexpr const char* namePrompt = "Quillop";
inline constexpr const char* rename = "Rename";
inline constexpr const char* pagesHeader = "Pages";
inline constexpr const char* pagesNote =
    "Phones and Macs can't say how a page should turn into dots, so every AirPrint job uses these. To compare, turn "
    "on Simulate, print the same page with each, and look in History.";

// The footnote under the switch: off, not advertised yet, or the names under which phones and Macs list the
// printer, with what becomes of the paper sizes they offer.
std::string statusText(bool enabled, bool advertising, const std::vector<std::string>& advertised,
                       const std::string& storedName);

} // namespace AirPrintSettingsText

} // namespace quillop
