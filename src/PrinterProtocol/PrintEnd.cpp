/*
 * Turns a decoded reply into a print's outcome, checking the command first and reading the payload
 * only when it has bytes.
 */
#include "PrinterProtocol/PrintEnd.h"

#include "PrinterProtocol/MXW01Command.h"

namespace quillop {

std::optional<PrintEnd> printEndFromReply(const MXW01Reply& reply) {
    if (reply.command != MXW01Command::ID::printEnd) return std::nullopt;
    if (!reply.payload.empty() && reply.payload[0] == 0xFF) return PrintEnd::stopped;
    return PrintEnd::finished;
}

} // namespace quillop
