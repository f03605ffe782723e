/*
 * Computes the checksum bit by bit, highest bit first, folding in the polynomial whenever a set
 * bit is shifted out.
 */
#include "PrinterProtocol/CRC8.h"

namespace quillop::CRC8 {

std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t crc = 0;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x07) : std::uint8_t(crc << 1);
    }
    return crc;
}

} // namespace quillop::CRC8
