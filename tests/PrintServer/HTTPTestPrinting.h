/*
 * Gives GoogleTest one-line, escaped dumps of HTTP requests, responses and parse results; it finds
 * these PrintTo overloads through the records' own namespace, so they have to stay in it.
 */
#pragma once

// Readable failure messages for the HTTP records in GoogleTest output.

#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"

#include <ostream>

namespace quillop {

inline std::string visibleBytes(const std::string& bytes) {
    std::string out;
    // Unsigned, so bytes from 0x80 up compare and shift as positive numbers: 0xC3 gives digits 12
    // and 3, printed as \xC3.
    for (unsigned char c : bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            static const char* digits = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    // The limit counts escaped characters, the note counts original bytes: 100 zero bytes escape
    // to 400 characters, are cut to 300 and end in "(100 bytes)". The cut may split an escape.
    if (out.size() > 300) out = out.substr(0, 300) + "…(" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

inline void PrintTo(const HTTPRequest& request, std::ostream* os) {
    *os << "request{" << request.method << " path=" << visibleBytes(request.path) << " query={";
    for (const auto& [k, v] : request.query) *os << k << "=" << visibleBytes(v) << ";";
    *os << "} headers={";
    for (const auto& [k, v] : request.headers) *os << "[" << visibleBytes(k) << "]=" << visibleBytes(v) << ";";
    *os << "} body=" << visibleBytes(request.body) << "}";
}

inline void PrintTo(const HTTPParseResult& result, std::ostream* os) {
    if (auto* incomplete = std::get_if<HTTPParseIncomplete>(&result)) {
        *os << "incomplete(expectsContinue: " << (incomplete->expectsContinue ? "true" : "false") << ")";
    } else if (auto* invalid = std::get_if<HTTPParseInvalid>(&result)) {
        *os << "invalid(" << visibleBytes(invalid->reason) << ")";
    } else {
        // Only the request alternative is left here, so std::get cannot throw.
        PrintTo(std::get<HTTPRequest>(result), os);
    }
}

inline void PrintTo(const HTTPResponse& response, std::ostream* os) {
    *os << visibleBytes(response.serialized());
}

} // namespace quillop
