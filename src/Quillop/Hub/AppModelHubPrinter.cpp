/*
 * Tells the hub about the local printers: how each one reads, which ones are kept, and whether a
 * print can start now. When a status arrives, reportPrinterStatus records its time in
 * statusDates_; hubReading needs both that time and the status, and gives nothing without them.
 * What was last shown is remembered in shownToHub_, so that the hub is nudged only when a reading
 * looks different.
 */
#include "Quillop/Model/AppModel.h"

#include "PrinterProtocol/UUIDText.h"

namespace quillop {

std::optional<HubReading> AppModel::hubReading(AppPrinter& printer) const {
    if (printer.isVirtual()) return std::nullopt;
    const auto status = printer.status();
    const auto at = statusDates_.find(printer.id());
    if (!status || at == statusDates_.end()) return std::nullopt;
    return HubReading::from(*status, at->second, clock_.date());
}

std::vector<HubListedPrinter> AppModel::hubPrintersReport() const {
    std::vector<HubListedPrinter> listed;
    bool first = true;
    for (const auto& kept : printers_->kept().printers()) {
        const bool isVirtual = kept.kind == KeptPrinters::Kind::virtual_;
        std::optional<HubReading> reading;
        // A kept printer without a connection is still listed, just without a reading.
        if (const auto connection = printers_->connection(kept.id)) reading = hubReading(*connection);
        listed.emplace_back(uuidText(kept.id), kept.name, first, isVirtual, std::move(reading));
        first = false;
    }
    return listed;
}

HubPrinterState AppModel::hubPrinterState(const std::optional<std::string>& printerId) const {
    const auto printer = printers_->printer(printerId);
    if (!printer) {
        // An id that matches no printer means gone; with no id asked for, there is merely none to
        // use at the moment.
        if (printerId) return HubPrinterState::gone;
        return simulate_ ? HubPrinterState::ready : HubPrinterState::notNow;
    }
    // A simulation is ready even while the printer is busy or out of paper, so this comes before
    // those checks.
    if (simulate_) return HubPrinterState::ready;
    if (!printer->isReady() || printer->isPrinting()) return HubPrinterState::notNow;
    const auto status = printer->status();
    // Heat and a low battery do not stop a print; only missing paper does.
    if (status && status->problem && status->problem->kind == PrinterStatus::Problem::Kind::noPaper)
        return HubPrinterState::notNow;
    return HubPrinterState::ready;
}

void AppModel::reportPrinterStatus(AppPrinter& printer) {
    // The printer's status has just arrived: its reading is as old as the time since now.
    if (!printer.isVirtual() && printer.status()) statusDates_[printer.id()] = clock_.date();
    // The date above is kept even without an agent, so that a reading can be made as soon as one
    // runs.
    if (!hubAgent_ || printer.isVirtual()) return;
    const auto reading = hubReading(printer);
    if (!reading) return;
    const HubReading::Shown shown = reading->shown();
    const auto known = shownToHub_.find(printer.id());
    if (known != shownToHub_.end() && known->second == shown) return;
    shownToHub_[printer.id()] = shown;
    nudgeHub();
}

std::string AppModel::installIdentifier() {
    if (const auto stored = settings_.text("installId")) return *stored;
    const std::string made = uuidText(QUuid::createUuid());
    settings_.setText("installId", made);
    return made;
}

} // namespace quillop
