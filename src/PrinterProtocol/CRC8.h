#pragma once

#include <cstdint>
#include <span>

namespace quillop::CRC8 {

// CRC-8 with polynomial 0x07, initial value 0, not reflected, no final XOR (CRC-8/SMBUS): the printer's
// frame checksum. "123456789" gives 0xF4; no bytes give 0.
std::uint8_t checksum(std::span<const std::uint8_t> bytes);

} // namespace quillop::CRC8
