#pragma once

#include "Quillop/Model/AppPrinters.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// What the settings section of one kept printer shows, worked out afresh from the printers, the printer, the
// simulation switch and what the name field holds. Nothing of it is stored.
struct KeptPrinterView {
    static constexpr const char* soleHeader = "This Mac's Printer";
    static constexpr const char* moveUpTitle = "Move Up";
    static constexpr const char* moveDownTitle = "Move Down";
    static constexpr const char* toTheTopTip = "Moves it to the top, which makes it the default";
    static constexpr const char* upTip = "Moves it up the list";
    static constexpr const char* downTip = "Moves it down the list";
    static constexpr const char* nameLabel = "Name";
    static constexpr const char* namePlaceholder = "Printer";
    static constexpr const char* renameTitle = "Rename";
    static constexpr const char* intensityLabel = "Intensity";
    static constexpr const char* showSlipTitle = "Show Slip";
    static constexpr const char* showSlipTip =
        "Shows its name and whose it is, out of the top of the screen, to see how prints come out.";
    static constexpr const char* feedTitle = "Feed Paper";
    static constexpr const char* feedTip =
        "Feeds about 3 cm, to tear against the cutter. Also a way to tell which printer is which.";
    static constexpr const char* printSlipTitle = "Print Slip";
    static constexpr const char* printSlipTip = "Prints its name and whose it is, to stick on it.";
    static constexpr const char* askStatusTitle = "Ask for Status";
    static constexpr const char* makeDefaultTitle = "Make Default";
    static constexpr const char* makeDefaultTip =
        "Moves it to the top, which makes it the default: prints that name no printer come out on it, from the hub, "
        "the HTTP API, and this window until you pick another.";
    static constexpr const char* forgetTitle = "Forget…";
    // About 3 cm of paper.
    static constexpr int feedCount = 30;
    // The slider's step.
    static constexpr int intensityStep = 5;

    // With two or more printers the header is the name with the move buttons; with fewer, the plain title.
    bool hasMoveButtons = false;
    std::string header;
    bool moveUpEnabled = false;
    std::string moveUpTip;
    bool moveDownEnabled = false;

    // The field holds something other than the name as kept.
    bool edited = false;
    bool renameEnabled = false;
    // Why the name in the field can't be given.
    std::optional<std::string> problem;

    bool isVirtual = false;
    // Bluetooth printers only.
    bool showsIntensity = false;
    int intensity = 0;
    std::string intensityText;
    bool feedEnabled = false;
    bool printSlipEnabled = false;
    bool askStatusEnabled = false;

    bool showsMakeDefault = false;
    std::string footnote;

    bool operator==(const KeptPrinterView&) const = default;
};

KeptPrinterView keptPrinterView(const AppPrinters& printers, const AppPrinter& printer, bool simulate,
                                std::string_view field);

// The footnote under a kept printer: where a virtual printer's prints come out and how senders name it, or what a
// Bluetooth printer is (model, identifier, firmware) and the intensity to use.
std::string keptPrinterFootnote(const AppPrinter& printer);

} // namespace quillop
