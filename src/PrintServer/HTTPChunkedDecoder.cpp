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
    const auto size = http::unsignedInteger(http::trimmedHorizontal(first), 16);
    return size ? *size : -1;
}

} // namespace

HTTPChunkedDecoder::Status HTTPChunkedDecoder::decode(std::string_view unread, std::string& body) {
    taken_ = 0;
    if (malformed_) return Status::malformed;
    auto fail = [this] {
        malformed_ = true;
        return Status::malformed;
    };
    while (true) {
        const std::string_view rest = unread.substr(taken_);
        switch (part_) {
        case Part::sizeLine: {
            const std::size_t end = rest.find(lineEnd, search_);
            if (end == std::string_view::npos) {
                // The line end may straddle the next read.
                search_ = rest.empty() ? 0 : rest.size() - 1;
                return Status::incomplete;
            }
            const std::int64_t size = chunkSize(rest.substr(0, end));
            if (size < 0) return fail();
            taken_ += end + lineEnd.size();
            search_ = 0;
            dataLeft_ = std::uint64_t(size);
            part_ = size == 0 ? Part::afterLastChunk : Part::data;
            break;
        }
        case Part::data: {
            const std::size_t here = std::size_t(std::min<std::uint64_t>(dataLeft_, rest.size()));
            body.append(rest.substr(0, here));
            taken_ += here;
            dataLeft_ -= here;
            if (dataLeft_ > 0) return Status::incomplete;
            part_ = Part::dataEnd;
            break;
        }
        case Part::dataEnd:
            // The data ends with CR LF, or the chunk's size does not say where it ends.
            if (rest.size() < lineEnd.size()) {
                if (!lineEnd.starts_with(rest)) return fail();
                return Status::incomplete;
            }
            if (!rest.starts_with(lineEnd)) return fail();
            taken_ += lineEnd.size();
            part_ = Part::sizeLine;
            break;
        case Part::afterLastChunk:
            return afterLastChunk(rest);
        }
    }
}

HTTPChunkedDecoder::Status HTTPChunkedDecoder::afterLastChunk(std::string_view rest) {
    // The closing empty line alone, or any trailer lines ended by an empty line. The bytes stay untaken until
    // then, since only all of them together tell which.
    if (rest == lineEnd) return Status::complete;
    if (!trailerEnded_) {
        const std::size_t found = rest.find(blankLine, search_);
        if (found == std::string_view::npos) {
            search_ = rest.size() >= 3 ? rest.size() - 3 : 0;
            return Status::incomplete;
        }
        trailerEnded_ = true;
    }
    return Status::complete;
}

} // namespace quillop
