#include "PrinterProtocol/MXW01Reply.h"

namespace quillop {

std::variant<MXW01Reply, MXW01Reply::DecodingError> MXW01Reply::decode(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t header = 6;
    if (bytes.size() < header) return DecodingError::tooShort(int(bytes.size()));
    if (bytes[0] != 0x22 || bytes[1] != 0x21) return DecodingError::badMagic();
    // The payload is taken only from bytes that arrived, so the announced length never sizes anything.
    const std::size_t declared = std::size_t(bytes[4]) | (std::size_t(bytes[5]) << 8);
    const std::size_t actual = bytes.size() - header;
    if (actual < declared) return DecodingError::lengthMismatch(int(declared), int(actual));
    MXW01Reply reply;
    reply.command = bytes[2];
    reply.payload.assign(bytes.begin() + header, bytes.begin() + header + declared);
    return reply;
}

} // namespace quillop
