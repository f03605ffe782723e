#pragma once

#include "Quillop/Model/AppPrinters.h"

#include <string>

namespace quillop {

// What the row that adds printers shows, worked out afresh from the printers.
struct AddPrinterView {
    static constexpr const char* addTitle = "Add Printer…";
    static constexpr const char* searchTip = "Looks for a free printer nearby, and keeps the strongest signal heard.";
    static constexpr const char* cancelTitle = "Cancel";
    static constexpr const char* addVirtualTitle = "Add Virtual Printer";
    static constexpr const char* addVirtualTip =
        "A printer on this screen: prints to it come out of the notch, or the top of the screen, to keep or throw "
        "away. For before a printer comes, or beside one.";

    enum class State {
        // Looking for a printer to add, or connecting to one it heard: a progress indicator and the headline.
        working,
        // Bluetooth is starting or can't be used: the headline in red.
        blocked,
        // Nothing under way: the add button.
        idle,
    };
    State state = State::idle;
    std::string headline;
    // Only while a Bluetooth printer is kept: without one the search can't be cancelled.
    bool showsCancel = false;
    bool addEnabled = false;
    std::string addTip;
    // Only while no virtual printer is kept.
    bool showsAddVirtual = false;
    bool addVirtualEnabled = false;

    bool operator==(const AddPrinterView&) const = default;
};

AddPrinterView addPrinterView(const AppPrinters& printers);

} // namespace quillop
