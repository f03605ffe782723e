/*
 * Decodes a status payload by fixed byte positions; the length check in fromPayload covers the
 * highest index read, 7.
 */
#include "PrinterProtocol/PrinterStatus.h"

namespace quillop {

namespace {
PrinterStatus::Problem problemFromCode(std::uint8_t code) {
    using Problem = PrinterStatus::Problem;
    switch (code) {
    case 1:
    case 9:
        return Problem::noPaper();
    case 4:
        return Problem::overheated();
    case 8:
        return Problem::lowBattery();
    default:
        return Problem::other(code);
    }
}
} // namespace

std::optional<PrinterStatus> PrinterStatus::fromPayload(std::span<const std::uint8_t> payload) {
    if (payload.size() < 8) return std::nullopt;
    PrinterStatus status;
    // The bound admits only named states: 3 becomes ejecting, 4 leaves the state empty.
    if (payload[0] <= std::uint8_t(State::ejecting)) status.state = State(payload[0]);
    status.battery = payload[3];
    status.temperature = payload[4];
    // Byte 6 says whether there is a problem at all; while it is 0 the code in byte 7 is ignored.
    if (payload[6] != 0) status.problem = problemFromCode(payload[7]);
    return status;
}

bool PrinterStatus::isOutOfPaper() const {
    return problem && problem->kind == Problem::Kind::noPaper && state != State::printing;
}

} // namespace quillop
