#pragma once

#include "PrintRendering/PrintFailure.h"
#include "PrintRendering/PrintSource.h"
#include "PrinterProtocol/Scanline.h"

#include <optional>
#include <string>
#include <vector>

namespace quillop {

// One print request.
struct PrintJob {
    // 1000 mm of paper.
    static constexpr int maxRows = 8000;

    std::string title;
    std::vector<Scanline> rows;
    PrintSource source = PrintSource::menu;
    std::optional<std::string> sender;
    // A printer name or identifier; none means the default printer.
    std::optional<std::string> printer;

    double millimeters() const { return double(rows.size()) * 0.125; }

    // The first problem of the job, in the order: nothing to print (no rows, or all blank), then too long.
    std::optional<PrintFailure> problem() const;
    // Throws the job's problem, if it has one.
    void validate() const;

    bool operator==(const PrintJob&) const = default;
};

} // namespace quillop
