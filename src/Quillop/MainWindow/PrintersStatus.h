#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

class AppModel;
class AppPrinter;

// One line of the printers' status: a symbol, the main text and a smaller second line.
struct PrinterLine {
    std::string summary;
    std::optional<std::string> details;
    // The symbol in the accent colour.
    bool isReady = false;
    // The details in red.
    bool isProblem = false;
    std::string systemImage;
    bool operator==(const PrinterLine&) const = default;
};

// What the printers' status block shows: a line per printer shown, then the manager's own line, then the
// simulation note when prints only go to the history.
struct PrintersStatus {
    std::vector<PrinterLine> lines;
    bool simulating = false;
    bool isEmpty() const { return lines.empty() && !simulating; }
    bool operator==(const PrintersStatus&) const = default;
};

inline constexpr const char* simulatingNote = "Simulating: prints go to History only";

// A printer's text followed by " (default)" when it is the default, wherever a printer is named among others.
std::string markedDefault(std::string text, bool isDefault);

// A printer's line; `isDefault` adds " (default)".
PrinterLine printerLine(const AppPrinter& printer, bool isDefault);
PrintersStatus printersStatus(const AppModel& model);

// "1 print waits for you", "4 prints wait for you"; empty with none.
std::string hubWaitingText(std::size_t count);

} // namespace quillop
