#pragma once

// Small history entries and prints for the History page's tests.

#include "PrintHistory/HistoryEntry.h"
#include "PrintRendering/PrintJob.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppPrinters.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillop::test {

// An entry as the history keeps it; dates count seconds from a fixed moment.
inline HistoryEntry historyEntry(std::string title, std::optional<HistoryEntry::Printer> printer = std::nullopt,
                                 std::int64_t rows = 100, std::int64_t bytes = 1000) {
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.title = std::move(title);
    entry.date = Date(std::chrono::seconds(1'800'000'000));
    entry.rows = rows;
    entry.bytes = bytes;
    entry.printer = std::move(printer);
    return entry;
}

inline HistoryEntry::Printer printerOf(const AppPrinter& printer) {
    return {uuidText(printer.id()), printer.name()};
}

// A print of `rows` rows whose pattern differs with `seed`, so that the history keeps each as its own entry.
inline PrintJob patternJob(std::string title, int rows, int seed, std::optional<std::string> sender = std::nullopt,
                           PrintSource source = PrintSource::menu) {
    std::vector<Scanline> lines;
    lines.reserve(std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        lines.emplace_back([row, seed](int x) {
            // A band of stripes with a different slope for every seed, and text-like blocks under it.
            if (row < 60) return (x + row * (seed % 5 + 1)) % (12 + seed % 7) < 4;
            return (row / 10) % 3 != 2 && (x / 14 + row / 30 + seed) % 4 != 0 && x % 14 < 10 && row % 10 < 7;
        });
    return PrintJob{std::move(title), std::move(lines), source, std::move(sender), std::nullopt};
}

} // namespace quillop::test
