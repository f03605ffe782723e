/*
 * Lays a command and its payload out as the byte frame for the printer; the constructor's size
 * limit is what lets bytes() write the length in two bytes without loss.
 */
#include "PrinterProtocol/Packet.h"

#include "PrinterProtocol/CRC8.h"
#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop {

Packet::Packet(std::uint8_t command, std::vector<std::uint8_t> payload)
    : command_(command), payload_(std::move(payload)) {
    QUILLOP_REQUIRE(payload_.size() <= maxPayload, "a frame's payload fits its 16-bit length");
}

std::uint8_t Packet::checksum() const {
    return CRC8::checksum(payload_);
}

std::vector<std::uint8_t> Packet::bytes() const {
    const std::size_t n = payload_.size();
    std::vector<std::uint8_t> frame(n + 8);
    frame[0] = 0x22;
    frame[1] = 0x21;
    frame[2] = command_;
    frame[3] = 0x00;
    // Low byte first: a payload of 300 bytes (0x012C) gives 2C 01.
    frame[4] = std::uint8_t(n & 0xFF);
    frame[5] = std::uint8_t(n >> 8);
    std::copy(payload_.begin(), payload_.end(), frame.begin() + 6);
    frame[n + 6] = checksum();
    frame[n + 7] = 0xFF;
    return frame;
}

} // namespace quillop
