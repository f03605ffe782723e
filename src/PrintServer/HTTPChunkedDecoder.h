#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillop {

// Decodes a chunked request body from the bytes of a connection. It may be fed the same, growing buffer again
// and again: each byte is looked at once, and every answer is the one a fresh decoder would give for that
// buffer. Chunk extensions and trailers are skipped; the two bytes after a chunk's data are not checked.
class HTTPChunkedDecoder {
public:
    enum class Status { incomplete, complete, malformed };

    // `bodyOffset`: where the body begins in the buffer (right after the header block).
    explicit HTTPChunkedDecoder(std::size_t bodyOffset = 0);

    // `buffer` must begin with every byte passed before.
    Status decode(std::string_view buffer);
    // The data of the chunks read so far; the whole body once decode has answered complete.
    const std::string& body() const { return body_; }

private:
    Status afterLastChunk(std::string_view buffer);

    std::size_t position_;   // where the next size line begins
    std::size_t lineSearch_; // where the search for the end of that line goes on
    bool malformed_ = false;
    bool lastChunk_ = false; // the zero-size chunk has been read; position_ is past its size line
    std::size_t trailerSearch_ = 0;
    bool trailerEnded_ = false;
    std::string body_;
};

} // namespace quillop
