#include "PrintServer/HTTPChunkedDecoder.h"

#include "PrintServer/HTTPText.h"

#include <algorithm>

namespace quillop {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view blankLine = "\r\n\r\n";

// The chunk size of a size line ("1A;name=value"), or -1 when the line is malformed.
std::int64_t chunkSize(std::string_view line) {
    // Pieces are split at ";" with empty pieces dropped: the size is the first piece that is not empty.
    std::string_view first;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(';', start), line.size());
        if (end > start) {
            first = line.substr(start, end - start);
            break;
        }
        start = end + 1;
    }
    const auto size = http::signedInteger(http::trimmedHorizontal(first), 16);
    if (!size || *size < 0) return -1;
    return *size;
}

} // namespace

HTTPChunkedDecoder::HTTPChunkedDecoder(std::size_t bodyOffset) : position_(bodyOffset), lineSearch_(bodyOffset) {}

HTTPChunkedDecoder::Status HTTPChunkedDecoder::decode(std::string_view buffer) {
    if (malformed_) return Status::malformed;
    while (!lastChunk_) {
        if (buffer.size() < position_) return Status::incomplete;
        const std::size_t end = buffer.find(lineEnd, lineSearch_);
        if (end == std::string_view::npos) {
            // The line end may straddle the next read.
            lineSearch_ = std::max(position_, buffer.size() > 0 ? buffer.size() - 1 : 0);
            return Status::incomplete;
        }
        const std::int64_t size = chunkSize(buffer.substr(position_, end - position_));
        if (size < 0) {
            malformed_ = true;
            return Status::malformed;
        }
        const std::size_t data = end + lineEnd.size();
        if (size == 0) {
            lastChunk_ = true;
            position_ = data;
            trailerSearch_ = data;
            break;
        }
        // Compared before adding, so that a size near 2^63 cannot overflow: it simply never completes.
        if (std::uint64_t(size) > buffer.size() || buffer.size() - std::size_t(size) < data + 2) {
            lineSearch_ = end; // this size line is read again, which is cheap
            return Status::incomplete;
        }
        body_.append(buffer.substr(data, std::size_t(size)));
        position_ = data + std::size_t(size) + 2;
        lineSearch_ = position_;
    }
    return afterLastChunk(buffer);
}

HTTPChunkedDecoder::Status HTTPChunkedDecoder::afterLastChunk(std::string_view buffer) {
    // The closing empty line alone, or any trailer lines ended by an empty line.
    if (buffer.substr(position_) == lineEnd) return Status::complete;
    if (!trailerEnded_) {
        const std::size_t found = buffer.find(blankLine, trailerSearch_);
        if (found == std::string_view::npos) {
            trailerSearch_ = std::max(position_, buffer.size() >= 3 ? buffer.size() - 3 : 0);
            return Status::incomplete;
        }
        trailerEnded_ = true;
    }
    return Status::complete;
}

} // namespace quillop
