#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace quillop {

// A frame received from the printer: its command byte and the payload its length field announces.
struct MXW01Reply {
    // Why received bytes are not a reply frame.
    struct DecodingError {
        enum class Kind { tooShort, badMagic, lengthMismatch };

        // Fewer than the 6 header bytes arrived.
        static DecodingError tooShort(int received) { return {Kind::tooShort, received, 0, 0}; }
        // The frame does not start with 22 21.
        static DecodingError badMagic() { return {Kind::badMagic, 0, 0, 0}; }
        // Fewer payload bytes follow the header than its length field declares.
        static DecodingError lengthMismatch(int declared, int actual) {
            return {Kind::lengthMismatch, 0, declared, actual};
        }

        Kind kind;
        // The byte count, for tooShort.
        int received;
        // The length field and the bytes after the header, for lengthMismatch.
        int declared;
        int actual;

        bool operator==(const DecodingError&) const = default;
    };

    std::uint8_t command = 0;
    std::vector<std::uint8_t> payload;

    // Reads one notification. Byte 3, the checksum and the end byte are not examined and bytes past the
    // announced payload are ignored: the printer's own frames are not always complete or correct there.
    static std::variant<MXW01Reply, DecodingError> decode(std::span<const std::uint8_t> bytes);

    bool operator==(const MXW01Reply&) const = default;
};

} // namespace quillop
