/*
 * Builds reports on the state of the printers, each made afresh from what the printers say at that
 * moment. printerReading() reads one printer, printerReport() joins one such reading with a list
 * of them all, and publishReports() makes a report for the default and one per id and hands over
 * the whole set at once. Only printBackendStatus() asks for a refresh first.
 */
#include "Quillop/Model/AppModel.h"

#include "PrinterProtocol/UUIDText.h"

#include <chrono>

namespace quillop {

namespace {

std::string problemText(const PrinterStatus::Problem& problem) {
    switch (problem.kind) {
    case PrinterStatus::Problem::Kind::noPaper:
        return "no paper";
    case PrinterStatus::Problem::Kind::overheated:
        return "overheated";
    case PrinterStatus::Problem::Kind::lowBattery:
        return "low battery";
    case PrinterStatus::Problem::Kind::other:
        break;
    }
    // A kind without words of its own shows its code: code 7 gives "problem 7".
    return "problem " + std::to_string(problem.code);
}

} // namespace

std::optional<PrinterReport> AppModel::printBackendStatus(const std::optional<std::string>& printer) const {
    refreshPrinterStatuses();
    return printerReport(printer);
}

void AppModel::refreshPrinterStatuses() const {
    // Virtual printers are passed over, as printerReading() does not look at their status.
    for (const auto& connection : printers_->printers())
        if (!connection->isVirtual()) connection->refreshStatus(std::chrono::seconds(5));
}

void AppModel::publishReports() {
    PublishedReports reports;
    if (auto found = printerReport(std::nullopt))
        reports.defaultPrinter = std::make_shared<const PrinterReport>(std::move(*found));
    // Every report carries the full list, so three printers with a default among them take four
    // reports of four readings each.
    for (const auto& connection : printers_->printers()) {
        const std::string id = uuidText(connection->id());
        if (auto found = printerReport(id)) reports.byPrinter[id] = std::make_shared<const PrinterReport>(*found);
    }
    publishedReports_->publish(std::move(reports));
}

// Only an id that matches no printer gives nullopt. Without an id the report is the default
// printer's or, lacking one, just the simulating flag and the list.
std::optional<PrinterReport> AppModel::printerReport(const std::optional<std::string>& printer) const {
    PrinterReport report;
    if (printer) {
        const auto found = printers_->printer(printer);
        if (!found) return std::nullopt;
        report = printerReading(*found);
    } else if (const auto chosen = printers_->defaultPrinter()) {
        report = printerReading(*chosen);
    } else {
        report.simulating = simulate_;
    }
    std::vector<PrinterReport> list;
    for (const auto& connection : printers_->printers()) {
        PrinterReport entry = printerReading(*connection);
        // Set on the list's entries alone, not on the outer report.
        entry.isDefault = printers_->isDefault(*connection);
        list.push_back(std::move(entry));
    }
    report.printers = std::move(list);
    return report;
}

PrinterReport AppModel::printerReading(AppPrinter& printer) const {
    PrinterReport report;
    report.printer = printer.name();
    report.printing = printer.isPrinting();
    report.simulating = simulate_;
    if (printer.isVirtual()) {
        report.connected = true;
        report.isVirtual = true;
        // A virtual printer counts as connected at all times; the remaining fields keep their
        // initial values.
        return report;
    }
    const bool ready = printer.isReady();
    const auto status = printer.status();
    report.connected = ready;
    report.cooling = printer.isCooling();
    if (ready) report.intensity = printer.printingAt().value_or(printer.effectiveIntensity());
    // While the printer is not ready, a status still at hand is left out of the report.
    if (ready && status) {
        report.battery = status->battery;
        report.temperature = status->temperature;
        // Paper counts as present unless the problem is noPaper: an overheated printer reports
        // paper along with the problem "overheated".
        report.paper = !(status->problem && status->problem->kind == PrinterStatus::Problem::Kind::noPaper);
        if (status->problem) report.problem = problemText(*status->problem);
    }
    return report;
}

} // namespace quillop
