/*
 * Turns bytes into hexadecimal text, high half first; reserving three characters a byte leaves
 * room for both digits and the blank.
 */
#include "PrinterProtocol/HexBytes.h"

namespace quillop {

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

} // namespace quillop
