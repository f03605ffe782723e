#include "Quillop/Model/AppPrinters.h"

#include "PrinterProtocol/UUIDText.h"

namespace quillop {

std::vector<std::shared_ptr<AppPrinter>> AppPrinters::printers() const {
    std::vector<std::shared_ptr<AppPrinter>> connections;
    for (const auto& kept : kept())
        if (auto found = connection(kept.id)) connections.push_back(std::move(found));
    return connections;
}

std::shared_ptr<AppPrinter> AppPrinters::defaultPrinter() const {
    const auto all = kept();
    return all.empty() ? nullptr : connection(all.front().id);
}

bool AppPrinters::isDefault(const AppPrinter& printer) const {
    const auto all = kept();
    return !all.empty() && all.front().id == printer.id();
}

std::shared_ptr<AppPrinter> AppPrinters::printer(const std::optional<std::string>& text) const {
    if (!text) return defaultPrinter();
    if (const auto id = uuidFromText(*text))
        if (auto found = connection(*id)) return found;
    const std::string wanted = KeptPrinters::cleanName(*text);
    for (const auto& kept : kept()) {
        const std::string name = KeptPrinters::cleanName(kept.name);
        if (QString::fromStdString(name).compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0)
            return connection(kept.id);
    }
    return nullptr;
}

} // namespace quillop
