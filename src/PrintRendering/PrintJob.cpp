#include "PrintRendering/PrintJob.h"

#include <algorithm>

namespace quillop {

std::optional<PrintFailure> PrintJob::problem() const {
    bool anyInk = std::any_of(rows.begin(), rows.end(), [](const Scanline& row) { return !row.isBlank(); });
    if (!anyInk) return PrintFailure(PrintFailure::Kind::nothingToPrint);
    if (rows.size() > std::size_t(maxRows)) return PrintFailure::tooLong(int(rows.size()));
    return std::nullopt;
}

void PrintJob::validate() const {
    if (auto failure = problem()) throw *failure;
}

} // namespace quillop
