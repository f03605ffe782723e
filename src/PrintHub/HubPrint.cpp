/*
 * Joins a print's sender and optional channel into one line.
 */
#include "PrintHub/HubPrint.h"

namespace quillop {

std::string HubPrint::fromLine() const {
    std::string line = "From " + from.name;
    if (via) line += " via " + *via;
    return line;
}

} // namespace quillop
