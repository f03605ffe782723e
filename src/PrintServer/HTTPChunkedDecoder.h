#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillop {

// Decodes a chunked request body as its bytes arrive, straight into the one body buffer: chunk data is appended
// to the body as soon as it is there, and the bytes it has taken (size lines, data, the CR LF after the data)
// are left to the caller to drop, so that a body is never held twice. Chunk extensions and trailers are skipped.
// Framing follows RFC 9112: a size is hexadecimal digits only, and each chunk's data ends with CR LF.
class HTTPChunkedDecoder {
public:
    enum class Status { incomplete, complete, malformed };

    // `unread` begins with the first byte that the decoder has not taken yet: everything after the bytes taken
    // by earlier calls, with the bytes that arrived since. Appends the chunk data found to `body`.
    Status decode(std::string_view unread, std::string& body);
    // How many leading bytes of the last `unread` were taken; they are never looked at again.
    std::size_t taken() const { return taken_; }

private:
    enum class Part { sizeLine, data, dataEnd, afterLastChunk };

    Status afterLastChunk(std::string_view rest);

    Part part_ = Part::sizeLine;
    std::uint64_t dataLeft_ = 0;
    // Where the search for a line end goes on, counted from the first byte not taken.
    std::size_t search_ = 0;
    bool trailerEnded_ = false;
    bool malformed_ = false;
    std::size_t taken_ = 0;
};

} // namespace quillop
