#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace quillop {

// What the server says about a printer: the answer of GET /api/status, and the source of an IPP queue's
// printer-state attributes. Which value each field takes is the application's business.
struct PrinterReport {
    // The printer can take a print now (a virtual printer always can).
    bool connected = false;
    // The printer's name as kept.
    std::optional<std::string> printer;
    bool printing = false;
    // From the printer's last status reply.
    std::optional<int> battery;
    // Printhead temperature in °C, from the last status reply.
    std::optional<int> temperature;
    // The intensity of the print under way, else the one the next print will be sent at.
    std::optional<int> intensity;
    // Waiting for the printhead to cool down.
    bool cooling = false;
    // False when the printer reports that it has no paper.
    std::optional<bool> paper;
    // "no paper", "overheated", "low battery", "problem " and a code.
    std::optional<std::string> problem;
    // Prints are recorded in the history only.
    bool simulating = false;
    // Set only on the entries of `printers`; written as "default".
    std::optional<bool> isDefault;
    // True for a virtual printer, absent otherwise.
    std::optional<bool> isVirtual;
    // One report per kept printer, in kept order; set only on the top-level report.
    std::optional<std::vector<PrinterReport>> printers;

    // The JSON object: the four flags always, every optional field only when it holds a value.
    QJsonObject toJSON() const;
    // Needs "connected", "printing", "cooling" and "simulating"; takes the other keys when present. None when
    // a key is missing or of the wrong type, or a number is not a whole number in range.
    static std::optional<PrinterReport> fromJSON(const QJsonObject& object);
    static std::optional<PrinterReport> fromJSON(const QByteArray& text);

    bool operator==(const PrinterReport&) const = default;
};

} // namespace quillop
