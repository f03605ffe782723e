#pragma once

#include "PrintServer/HTTPChunkedDecoder.h"
#include "PrintServer/HTTPRequest.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillop {

// Turns the bytes received so far on one connection into a request. Call it again with the longer buffer after
// every read: it remembers how far it got, so a request is read in one pass however it is split, and each
// answer equals HTTPRequest::parse of the same buffer.
class HTTPRequestParser {
public:
    // `buffer` must begin with every byte passed before.
    HTTPParseResult parse(std::string_view buffer);

private:
    enum class BodyKind { none, length, chunked };
    // What the header block says, read once when its end has arrived.
    struct Head {
        HTTPRequest request; // without its body
        bool expectsContinue = false;
        BodyKind body = BodyKind::none;
        std::uint64_t length = 0;
        std::size_t bodyOffset = 0;
    };
    static std::variant<Head, HTTPParseInvalid> readHead(std::string_view block, std::size_t bodyOffset);

    std::size_t headerSearch_ = 0;
    std::optional<std::variant<Head, HTTPParseInvalid>> head_;
    HTTPChunkedDecoder chunks_;
};

} // namespace quillop
