#pragma once

#include "PrintServer/IPPDecodingError.h"
#include "PrintServer/IPPGroup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillop {

struct IPPMessage;
using IPPDecodeResult = std::variant<IPPMessage, IPPDecodingError>;

// One IPP request or answer as carried in the body of an HTTP POST (RFC 8010, section 3).
struct IPPMessage {
    // Collections nested deeper than this fail to decode: nothing real comes close, and every recursive walk of
    // a decoded message (copying, comparing, encoding, freeing) stays shallow.
    static constexpr int maxNesting = 32;
    // The most values one message may carry, collection members counted: far above any real request, and it
    // bounds what a hostile one can make us allocate.
    static constexpr std::size_t maxValues = 65'536;

    std::uint8_t majorVersion = 1;
    std::uint8_t minorVersion = 1;
    // The operation-id of a request, the status-code of an answer.
    std::uint16_t code = 0;
    std::uint32_t requestID = 0;
    std::vector<IPPGroup> groups;
    // Everything after the end-of-attributes tag: the document of a request that carries one.
    std::string data;

    // One whole message; fails on the first fault, keeping nothing of it.
    static IPPDecodeResult decode(std::string_view bytes);
    // The same, taking the bytes: the data after the attributes keeps their buffer instead of a copy of it, so
    // that a large document costs no new memory to read.
    static IPPDecodeResult decode(std::string&& bytes);
    // Never fails: over-long names and values are cut to the 65,535 bytes their lengths can say.
    std::string encoded() const;

    // The first attribute with exactly that name in the first group with that tag that holds one, or null.
    const IPPAttribute* attribute(std::string_view name, IPPGroup::Tag tag) const;

    bool operator==(const IPPMessage&) const = default;
};

} // namespace quillop
