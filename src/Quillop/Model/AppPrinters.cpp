/*
 * Finds the live connections of kept printers: the kept list gives the order, the default and the
 * names, and a printer without a connection is left out or answered with null.
 */
#include "Quillop/Model/AppPrinters.h"

#include "PrinterProtocol/UUIDText.h"

namespace quillop {

std::vector<std::shared_ptr<AppPrinter>> AppPrinters::printers() const {
    std::vector<std::shared_ptr<AppPrinter>> connections;
    for (const auto& kept : kept().printers())
        if (auto found = connection(kept.id)) connections.push_back(std::move(found));
    return connections;
}

std::shared_ptr<AppPrinter> AppPrinters::defaultPrinter() const {
    const auto first = kept().defaultPrinter();
    return first ? connection(first->id) : nullptr;
}

bool AppPrinters::isDefault(const AppPrinter& printer) const {
    return kept().isDefault(printer.id());
}

std::shared_ptr<AppPrinter> AppPrinters::printer(const std::optional<std::string>& text) const {
    if (!text) return defaultPrinter();
    if (const auto id = uuidFromText(*text))
        if (auto found = connection(*id)) return found;
    // Reached also by a text that reads as a UUID but has no connection: it may still be a name.
    const auto named = kept().printerNamed(*text);
    return named ? connection(named->id) : nullptr;
}

} // namespace quillop
