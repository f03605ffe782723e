#include "PrintRendering/PrintJob.h"

#include "PrintRendering/Unicode.h"

#include <algorithm>

namespace quillop {

namespace {
// The largest n <= limit at which a UTF-8 scalar begins (or the text ends).
std::size_t scalarBoundary(std::string_view text, std::size_t limit) {
    std::size_t n = std::min(limit, text.size());
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}
} // namespace

std::string PrintJob::boundedText(std::string_view text) {
    if (text.size() <= maxTextBytes) return std::string(text);
    // Characters are found in a window a little past the limit: the last one in it may go on beyond.
    const std::vector<std::string> characters =
        unicode::characters(text.substr(0, scalarBoundary(text, maxTextBytes + 64)));
    std::string out;
    for (std::size_t i = 0; i + 1 < characters.size() && out.size() + characters[i].size() <= maxTextBytes; ++i)
        out += characters[i];
    if (out.empty()) out = text.substr(0, scalarBoundary(text, maxTextBytes));
    return out;
}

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
