#pragma once

#include <cstdint>
#include <vector>

namespace quillop {

// One MXW01 frame's content: a command byte and its payload. The frame on the wire is
// 22 21 <command> 00 <length, 16-bit little-endian> <payload> <CRC-8 of the payload> FF.
class Packet {
public:
    static constexpr std::size_t maxPayload = 65535;

    // The payload must fit the 16-bit length field.
    Packet(std::uint8_t command, std::vector<std::uint8_t> payload);

    std::uint8_t command() const { return command_; }
    const std::vector<std::uint8_t>& payload() const { return payload_; }

    // CRC-8 of the payload alone: the magic, command and length are not covered.
    std::uint8_t checksum() const;
    // The whole frame, payload size + 8 bytes.
    std::vector<std::uint8_t> bytes() const;

    bool operator==(const Packet&) const = default;

private:
    std::uint8_t command_;
    std::vector<std::uint8_t> payload_;
};

} // namespace quillop
