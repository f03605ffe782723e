/*
 * Picks flow-control notices out of the replies; an empty payload is turned away before its first
 * byte is read, and unknown values give none.
 */
#include "PrinterProtocol/FlowControl.h"

#include "PrinterProtocol/MXW01Command.h"

namespace quillop {

std::optional<FlowControl> flowControlFromReply(const MXW01Reply& reply) {
    if (reply.command != MXW01Command::ID::flowControl || reply.payload.empty()) return std::nullopt;
    switch (reply.payload[0]) {
    case 0x00:
        return FlowControl::full;
    case 0x10:
        return FlowControl::emptied;
    default:
        return std::nullopt;
    }
}

} // namespace quillop
