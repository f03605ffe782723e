/*
 * Builds the Printers page wording that depends on something: whether a printer is kept, which one
 * is being forgotten, the limits in PrintheadHeat, the lines of the log. The functions don't call
 * each other and keep nothing between calls, so a caller that shows a text asks again when its
 * input changes.
 */
#include "Quillop/MainWindow/Settings/PrinterSettingsText.h"

#include "PrinterProtocol/PrintheadHeat.h"

#include <chrono>

namespace quillop::PrinterSettingsText {

std::string otherDeviceValue(const HubOtherPrinter& other) {
    return "on " + other.on + (other.board ? ", a board" : "");
}

std::optional<std::string> addingHeader(bool noPrinter) {
    if (noPrinter) return "This Mac's Printer";
    return std::nullopt;
}

std::string addingNote(bool noPrinter) {
    if (noPrinter)
        return "It keeps the first printer it finds, the strongest signal nearby, and prints a slip on it saying whose "
               "it is. In a room with several, it never takes anyone else's after that. No printer yet? Add a virtual "
               "printer, and prints come out of the top of this screen instead.";
    return "The first printer is this Mac's default: prints from this window, the HTTP API and AirPrint that name "
           "none come out on it. Prints from the hub that name none go to the default on the hub's Settings, which "
           "starts as the first Mac you linked's. Move one to the top to make it this Mac's default. Add Printer takes "
           "the free printer with the strongest signal, so switch the new one on close to this Mac. One connected to "
           "another Mac or phone isn't free. It prints a slip on the one it takes. Senders on the hub pick a printer "
           "by its "
           "name, as @you/labels.";
}

// The numbers come from PrintheadHeat, so the note follows when those limits change; only the
// sentence around them is fixed.
std::string printingNote() {
    // Halfway down the linear ramp from full intensity to none.
    const int half = (PrintheadHeat::fullIntensityBelow + PrintheadHeat::zeroIntensityAt) / 2;
    // The cast drops any part of a minute: a wait of 150 seconds would read as 2 minutes.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(PrintheadHeat::longestCoolWait).count();
    return "A hot printhead needs less: half the intensity at " + std::to_string(half) + " °C. Over " +
           std::to_string(PrintheadHeat::coolTarget) + " °C, a print waits up to " + std::to_string(minutes) +
           " minutes for it to cool. Without this, long dark prints turn the paper black.";
}

std::string forgetTitle(const AppPrinter* printer) {
    return "Forget " + (printer ? printer->name() : std::string("this printer")) + "?";
}

std::string forgetMessage(KeptPrinters::Kind kind) {
    // Only a virtual printer has its own wording; any other kind gets the text about switching a
    // device on near this Mac.
    if (kind == KeptPrinters::Kind::virtual_)
        return "Prints sent to it on the hub won't come out on this screen. To have one again, use Add Virtual "
               "Printer.";
    return "This Mac stops connecting to it, and prints sent to it on the hub won't come out. To use it again, switch "
           "it on near this Mac and use Add Printer.";
}

std::string logText(const std::deque<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line feed goes before each line but the first: "a", "b" gives "a\nb", and an empty
        // log gives an empty text.
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

} // namespace quillop::PrinterSettingsText
