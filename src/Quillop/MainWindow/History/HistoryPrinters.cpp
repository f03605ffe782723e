/*
 * Finds the printer for a reprint by stepping down a chain: a lookup that finds nothing moves on
 * to the next choice, and the last one, the default printer, may be null too.
 */
#include "Quillop/MainWindow/History/HistoryPrinters.h"

#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppPrinters.h"

namespace quillop {

std::shared_ptr<AppPrinter> wentTo(const AppPrinters& printers, const HistoryEntry& entry) {
    if (entry.printer)
        if (auto found = printers.printer(entry.printer->id)) return found;
    return printers.defaultPrinter();
}

std::shared_ptr<AppPrinter> reprintPrinter(const AppPrinters& printers, const HistoryEntry& entry,
                                           const std::optional<QUuid>& printOn) {
    if (printOn)
        if (auto found = printers.printer(uuidText(*printOn))) return found;
    return wentTo(printers, entry);
}

std::string printerLabel(const AppPrinter& printer, const AppPrinter* wentTo) {
    std::string label = printer.name();
    // Ids decide the match, not names or pointers. Both notes can follow a name: "Desk (where it
    // went), not connected".
    if (wentTo && wentTo->id() == printer.id()) label += " (where it went)";
    if (!printer.isReady()) label += ", not connected";
    return label;
}

} // namespace quillop
