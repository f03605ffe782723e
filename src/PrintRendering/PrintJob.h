#pragma once

#include "PrintRendering/PrintFailure.h"
#include "PrintRendering/PrintSource.h"
#include "PrinterProtocol/Scanline.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// One print request.
struct PrintJob {
    // 1000 mm of paper.
    static constexpr int maxRows = 8000;
    // The longest title or sender a job carries, in bytes of UTF-8: far more than any list shows, and small
    // enough that the history's index of 100 prints stays a small file whatever the titles hold.
    static constexpr std::size_t maxTextBytes = 1024;

    // The text cut to at most maxTextBytes at a character boundary (between two scalars when its first
    // character alone is longer); shorter texts are returned as they are.
    static std::string boundedText(std::string_view text);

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
