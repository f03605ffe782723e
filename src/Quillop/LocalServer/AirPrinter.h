#pragma once

#include <QUuid>

#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// One AirPrint queue of the application: where it is served, under which name and UUID, which kept printer it
// prints on (none for the base queue, which prints on the default printer) and whether it is advertised.
struct AirPrinter {
    static constexpr std::string_view makeAndModel = "MXW-W5 Thermal Printer";
    static constexpr std::string_view basePath = "/ipp/print";

    std::string name;
    QUuid uuid;
    std::string path = std::string(basePath);
    std::optional<QUuid> printer;
    bool advertised = true;

    bool operator==(const AirPrinter&) const = default;
};

// Trimmed, "Quillop" when empty, then cut by whole characters below 64 UTF-8 bytes (a DNS-SD name's limit).
std::string sanitizeAirPrintName(std::string_view name);

// A per-printer queue's UUID: the base UUID XOR the printer's, made a version-4 RFC 4122 UUID, so that it is the
// same at every launch.
QUuid airPrinterUUID(const QUuid& base, const QUuid& printer);

} // namespace quillop
