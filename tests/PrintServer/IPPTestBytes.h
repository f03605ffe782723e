/*
 * Builds IPP messages byte by byte, so that tests can also make malformed ones that the encoder is
 * not needed for, and wraps the decoder for both results. A message is a header followed by tags
 * and values joined as strings, which then goes to decodedOrFail or decodingError, depending on
 * what the test expects.
 */
#pragma once

// Small builders for hand-made IPP bytes in tests.

#include "PrintServer/IPPMessage.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <string>
#include <string_view>

namespace quillop::test {

// "01 0B ff" → the three bytes; blanks are ignored.
inline std::string hex(std::string_view text) {
    std::string out;
    // The high digit waiting for its partner, or -1 for none: "0B" keeps 0, then adds 0 << 4 | 11.
    // A digit left over at the end is dropped.
    int pending = -1;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) continue;
        if (pending < 0) {
            pending = digit;
        } else {
            out += char(pending << 4 | digit);
            pending = -1;
        }
    }
    return out;
}

// High byte first, so 300 becomes 01 2C. Only the low 16 bits are kept.
inline std::string be16(std::size_t n) {
    return std::string{char(n >> 8 & 0xFF), char(n & 0xFF)};
}

// One value as it stands on the wire: tag, name-length, name, value-length, value.
inline std::string wireValue(std::uint8_t tag, std::string_view name, std::string_view value) {
    // An empty name gives a name-length of 0, which in IPP marks a further value of the attribute
    // before it.
    return std::string(1, char(tag)) + be16(name.size()) + std::string(name) + be16(value.size()) + std::string(value);
}

// Version 1.1, the code and request id 1 (or the given one).
inline std::string header(std::uint16_t code = 0x000B, std::uint32_t requestID = 1, std::uint8_t major = 1,
                          std::uint8_t minor = 1) {
    return std::string{char(major),
                       char(minor),
                       char(code >> 8),
                       char(code & 0xFF),
                       char(requestID >> 24),
                       char(requestID >> 16 & 0xFF),
                       char(requestID >> 8 & 0xFF),
                       char(requestID & 0xFF)};
}

inline IPPMessage decodedOrFail(std::string_view bytes) {
    IPPDecodeResult result = IPPMessage::decode(bytes);
    if (auto* error = std::get_if<IPPDecodingError>(&result)) {
        ADD_FAILURE() << "decoding failed: " << error->message;
        // The failure is already recorded, so the test goes on with an empty message.
        return {};
    }
    return std::get<IPPMessage>(std::move(result));
}

inline std::string decodingError(std::string_view bytes) {
    IPPDecodeResult result = IPPMessage::decode(bytes);
    if (auto* error = std::get_if<IPPDecodingError>(&result)) return error->message;
    // Records no failure itself: the text is there to differ from the error that the caller
    // compares with.
    return "(decoded)";
}

inline std::string fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QByteArray bytes = file.readAll();
    // Taking the size along keeps zero bytes in the file from ending the string.
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace quillop::test
