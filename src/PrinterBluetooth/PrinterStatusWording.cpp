// How the printers describe themselves to the user: a headline per printer with an optional detail line, the
// manager's own headline, the printers worth showing, and the summary that joins the headlines.
#include "PrinterBluetooth/PrinterManager.h"

#include "PrinterProtocol/UUIDText.h"

namespace quillop {

namespace {
// The same mark ends the headlines for work still going on; a settled state such as "is ready"
// goes without it.
const std::string ellipsis = "…";

// A problem without wording of its own leaves the switch and is shown by its code, so code 7 reads
// "Problem 7".
std::string problemText(const PrinterStatus::Problem& problem) {
    switch (problem.kind) {
    case PrinterStatus::Problem::Kind::noPaper:
        return "Out of paper";
    case PrinterStatus::Problem::Kind::overheated:
        return "Overheated";
    case PrinterStatus::Problem::Kind::lowBattery:
        return "Battery low";
    case PrinterStatus::Problem::Kind::other:
        break;
    }
    return "Problem " + std::to_string(problem.code);
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes in only once there is text, so one part stands alone and an empty
        // list gives empty text.
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}
} // namespace

std::string headline(const PrinterConnection& connection) {
    const std::string& name = connection.name();
    // A virtual printer is answered before the connection state is asked, so it never reads as
    // searching or connecting.
    if (connection.isVirtual()) {
        return connection.isPrinting() ? "Showing a print on " + name + ellipsis : name + " is ready";
    }
    switch (connection.state()) {
    case PrinterConnection::State::searching:
        return "Looking for " + name + ellipsis;
    case PrinterConnection::State::connecting:
        return "Connecting to " + name + ellipsis;
    case PrinterConnection::State::ready:
        break;
    }
    // The cooling wait is part of a print, so it is asked first.
    if (connection.isCooling()) return "Letting " + name + "'s printhead cool" + ellipsis;
    if (connection.isPrinting()) return "Printing on " + name + ellipsis;
    return name + " is ready";
}

std::optional<std::string> details(const PrinterConnection& connection) {
    const auto& status = connection.status();
    // A status that is present is still held back until the connection is ready.
    if (connection.state() != PrinterConnection::State::ready || !status) return std::nullopt;
    std::vector<std::string> parts;
    if (status->problem) parts.push_back(problemText(*status->problem));
    parts.push_back("Battery " + std::to_string(status->battery) + "%");
    parts.push_back(std::to_string(status->temperature) + " °C");
    // While a print runs, its own intensity counts; otherwise the effective one does. It is shown
    // only when it differs from the printer's setting: set to 80 but using 60 adds "intensity 60",
    // and using 80 adds nothing.
    const int inUse = connection.printingAt() ? int(*connection.printingAt()) : int(connection.effectiveIntensity());
    if (inUse != connection.intensity()) parts.push_back("intensity " + std::to_string(inUse));
    return joined(parts, " · ");
}

// The order decides what is told: Bluetooth that is not on hides everything else, and a printer
// being tried comes before the general search. With Bluetooth on and neither under way there is no
// headline.
std::optional<std::string> PrinterManager::headline() const {
    switch (bluetooth_.kind) {
    case Bluetooth::Kind::unavailable:
        return bluetooth_.text;
    case Bluetooth::Kind::starting:
        return "Starting Bluetooth" + ellipsis;
    case Bluetooth::Kind::on:
        break;
    }
    if (trying_) return "Connecting to a printer nearby (" + shortID(trying_->id()) + ")" + ellipsis;
    if (!isAdding_) return std::nullopt;
    return kept_.bluetoothPrinters().empty() ? "Looking for a printer" + ellipsis
                                             : "Looking for a printer to add" + ellipsis;
}

std::vector<PrinterManager::Connection> PrinterManager::shownPrinters() const {
    std::vector<Connection> shown;
    // Without Bluetooth only virtual printers are left, in the order of printers().
    for (const Connection& connection : printers())
        if (bluetooth_.kind == Bluetooth::Kind::on || connection->isVirtual()) shown.push_back(connection);
    return shown;
}

std::string PrinterManager::summary() const {
    std::vector<std::string> lines;
    // The qualifier is needed: inside the class, plain headline would find the member function,
    // which takes no connection.
    for (const Connection& connection : shownPrinters()) lines.push_back(quillop::headline(*connection));
    if (auto manager = headline()) lines.push_back(*manager);
    return joined(lines, "\n");
}

} // namespace quillop
