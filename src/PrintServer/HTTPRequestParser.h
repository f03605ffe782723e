#pragma once

#include "PrintServer/HTTPChunkedDecoder.h"
#include "PrintServer/HTTPRequest.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillop {

// Turns the bytes received on one connection into a request as they arrive. Call it after every read with the
// bytes it has not taken yet: it takes what it has read for good (the header block, then the body as it goes
// into the one body buffer), so the caller drops those bytes and holds a body only once. Fed every byte from
// the first, its answer equals HTTPRequest::parse of the same bytes, however they are split. After a complete
// request the parser is spent.
class HTTPRequestParser {
public:
    // `unread` begins with the first byte not taken by earlier calls.
    HTTPParseResult parse(std::string_view unread);
    // How many leading bytes of the last `unread` were taken; the caller drops them.
    std::size_t taken() const { return taken_; }

    // Once the header block is read: its size with the blank line that ends it, whether a body follows, and the
    // body's length when the request gives one.
    std::size_t headBytes() const { return headBytes_; }
    bool readsBody() const;
    std::optional<std::uint64_t> bodyLength() const;
    // The body read so far, whose buffer the caller may size ahead of what arrives.
    std::string& body() { return body_; }

private:
    enum class BodyKind { none, length, chunked };
    // What the header block says, read once when its end has arrived.
    struct Head {
        HTTPRequest request; // without its body
        bool expectsContinue = false;
        BodyKind body = BodyKind::none;
        std::uint64_t length = 0;
    };
    static std::variant<Head, HTTPParseInvalid> readHead(std::string_view block);

    std::size_t headerSearch_ = 0;
    std::optional<std::variant<Head, HTTPParseInvalid>> head_;
    HTTPChunkedDecoder chunks_;
    std::string body_;
    std::size_t taken_ = 0;
    std::size_t headBytes_ = 0;
};

} // namespace quillop
