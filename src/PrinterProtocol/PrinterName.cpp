/*
 * Tests advertised names against the prefix list and words that same list for the log.
 */
#include "PrinterProtocol/PrinterName.h"

namespace quillop::PrinterName {

bool accepts(std::string_view advertisedName) {
    for (std::string_view prefix : prefixes)
        if (advertisedName.starts_with(prefix)) return true;
    return false;
}

std::string description() {
    std::string text;
    for (std::string_view prefix : prefixes) {
        // The text is empty only before the first prefix.
        if (!text.empty()) text += " or ";
        text += std::string(prefix) + "\u2026";
    }
    return text;
}

} // namespace quillop::PrinterName
