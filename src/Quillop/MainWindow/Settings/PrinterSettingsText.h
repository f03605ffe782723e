#pragma once

#include "PrintHub/HubOtherPrinter.h"
#include "PrinterProtocol/KeptPrinters.h"
#include "Quillop/Model/AppPrinters.h"

#include <deque>
#include <optional>
#include <string>

namespace quillop {

// The wording of the Printers settings page around its kept printers: the other devices, the adding section, the
// printing and testing switches, the forget confirmation and the log.
namespace PrinterSettingsText {

inline constexpr const char* otherDevicesHeader = "On Your Other Devices";
inline constexpr const char* otherDevicesNote =
    "Your printers on your other Macs and boards linked to the Quillop hub, as it last said. Printers here can't "
    "share their names, so senders can pick any of them by name, as @you/labels.";
inline constexpr const char* printingHeader = "Printing";
inline constexpr const char* lighterWhenHot = "Lighter when the printhead is hot";
inline constexpr const char* testingHeader = "Testing";
inline constexpr const char* simulate = "Simulate printing";
inline constexpr const char* logLabel = "Bluetooth log";
inline constexpr const char* reconnectAll = "Reconnect All";
inline constexpr const char* reconnectAllTip =
    "Drops every connection and looks for the printers again: for one that's stuck.";
inline constexpr const char* showLog = "Show…";
inline constexpr const char* testingNote =
    "Simulating, every print, from this window, the HTTP API, AirPrint or the hub, is saved to History and never sent "
    "to a printer.";
inline constexpr const char* forgetAction = "Forget";
inline constexpr const char* logTitle = "Bluetooth Log";
inline constexpr const char* copyAll = "Copy All";
inline constexpr const char* done = "Done";

// "on Office Mac", "on Front desk, a board".
std::string otherDeviceValue(const HubOtherPrinter& other);

// "This Mac's Printer" over the adding row while no printer is kept; no header otherwise.
std::optional<std::string> addingHeader(bool noPrinter);
// How the first printer is found while none is kept; otherwise which printer is the default and how adding works.
std::string addingNote(bool noPrinter);

// What lighter-when-hot does, with the printhead's own temperatures and cooling wait.
std::string printingNote();

// "Forget Desk?", or "Forget this printer?" without a printer.
std::string forgetTitle(const AppPrinter* printer);
std::string forgetMessage(KeptPrinters::Kind kind);

// The log's lines as one text, one line feed between lines and none after the last.
std::string logText(const std::deque<std::string>& lines);

} // namespace PrinterSettingsText

} // namespace quillop
