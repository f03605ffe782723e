/*
 * Turns the bytes of a connection, handed over piece by piece, into one request or the reason they
 * cannot be one. parse waits for the whole header block, which readHead reads once into head_
 * along with how the body is framed; later calls go straight on to the body, gathered in body_.
 * taken_ tells how many of the bytes passed in were used up: the caller drops those and passes the
 * rest again, followed by what has come since.
 */
#include "PrintServer/HTTPRequestParser.h"

#include "PrintServer/HTTPTarget.h"
#include "PrintServer/HTTPText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quillop {

namespace {

constexpr std::string_view headerEnd = "\r\n\r\n";
const char* const badRequestLine = "That isn't an HTTP/1.1 request line.";

// The pieces are views into `text`, which must outlive them. With `dropEmpty` a run of separators
// counts as one; without it an empty text still gives one empty piece, so front() is valid.
std::vector<std::string_view> split(std::string_view text, std::string_view separator, bool dropEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (!(dropEmpty && end == start)) pieces.push_back(text.substr(start, end - start));
        if (end == text.size()) break;
        start = end + separator.size();
    }
    return pieces;
}

} // namespace

HTTPParseResult HTTPRequestParser::parse(std::string_view unread) {
    taken_ = 0;
    if (!head_) {
        const std::size_t end = unread.find(headerEnd, headerSearch_);
        if (end == std::string_view::npos) {
            // Given up only while the end is missing: a long block that did arrive whole is read.
            if (unread.size() > HTTPRequest::maxHeaderBlock)
                return HTTPParseInvalid{"The request headers are too long."};
            // The last three bytes may begin the blank line: after 100 bytes the next search
            // starts at 97, and finds an end whose last byte is the 101st. The offset holds since
            // taken_ is 0 and the same bytes come again.
            headerSearch_ = unread.size() >= 3 ? unread.size() - 3 : 0;
            return HTTPParseIncomplete{false};
        }
        head_ = readHead(unread.substr(0, end));
        if (std::holds_alternative<Head>(*head_)) taken_ = headBytes_ = end + headerEnd.size();
    }
    // A refused head stays in head_, so later calls give the same answer.
    if (auto* invalid = std::get_if<HTTPParseInvalid>(&*head_)) return *invalid;

    Head& head = std::get<Head>(*head_);
    const std::string_view rest = unread.substr(taken_);
    switch (head.body) {
    case BodyKind::chunked: {
        const HTTPChunkedDecoder::Status status = chunks_.decode(rest, body_);
        taken_ += chunks_.taken();
        switch (status) {
        case HTTPChunkedDecoder::Status::malformed:
            return HTTPParseInvalid{"Malformed chunked body."};
        case HTTPChunkedDecoder::Status::incomplete:
            return HTTPParseIncomplete{head.expectsContinue};
        case HTTPChunkedDecoder::Status::complete:
            break;
        }
        break;
    }
    case BodyKind::length: {
        // Bytes beyond the length are not part of the request.
        const std::size_t here = std::size_t(std::min<std::uint64_t>(head.length - body_.size(), rest.size()));
        // body_ never outgrows the length, so the subtraction above cannot wrap: with length 10, 6
        // bytes held and 9 at hand, 4 are taken and 5 left.
        body_.append(rest.substr(0, here));
        taken_ += here;
        if (body_.size() < head.length) return HTTPParseIncomplete{head.expectsContinue};
        break;
    }
    case BodyKind::none:
        break;
    }
    // head_ stays set with its request moved out, so the request can be had only once, while
    // bodyLength and readsBody still answer.
    HTTPRequest request = std::move(head.request);
    request.body = std::move(body_);
    body_ = {};
    return request;
}

std::optional<std::uint64_t> HTTPRequestParser::bodyLength() const {
    const Head* head = head_ ? std::get_if<Head>(&*head_) : nullptr;
    if (!head || head->body != BodyKind::length) return std::nullopt;
    return head->length;
}

bool HTTPRequestParser::readsBody() const {
    const Head* head = head_ ? std::get_if<Head>(&*head_) : nullptr;
    return head && head->body != BodyKind::none;
}

std::variant<HTTPRequestParser::Head, HTTPParseInvalid> HTTPRequestParser::readHead(std::string_view block) {
    // The lines and words below are views into this string, so the head takes copies.
    const std::string text = http::repairedUTF8(block);
    const std::vector<std::string_view> lines = split(text, "\r\n", false);

    const std::vector<std::string_view> words = split(lines.front(), " ", true);
    if (words.size() != 3 || !words[2].starts_with("HTTP/1.")) return HTTPParseInvalid{badRequestLine};
    auto target = HTTPTarget::parse(words[1]);
    if (!target) return HTTPParseInvalid{badRequestLine};

    Head head;
    head.request.method = std::string(words[0]);
    head.request.path = std::move(target->path);
    head.request.query = std::move(target->query);

    // The framing headers are read from every line that carries them: a later line must not hide an earlier one.
    std::optional<std::string> length;
    bool conflictingLengths = false;
    std::vector<std::string> codings;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return HTTPParseInvalid{"Malformed header: " + std::string(line)};
        std::string name = http::lowercased(line.substr(0, colon));
        std::string value(http::trimmedHorizontal(line.substr(colon + 1)));
        if (name == "content-length") {
            // Compared as text before `length` is overwritten, and never reset: 5, 7, 7 stays a
            // conflict, as do 5 and 05, while 5 twice passes.
            conflictingLengths = conflictingLengths || (length && *length != value);
            length = value;
        } else if (name == "transfer-encoding") {
            codings.push_back(value);
        }
        head.request.headers.insert_or_assign(std::move(name), std::move(value));
    }

    if (auto expect = head.request.headers.find("expect"); expect != head.request.headers.end())
        head.expectsContinue = http::lowercased(expect->second) == "100-continue";

    // Framing as RFC 9112 has it, so that no two readers of these bytes can see different requests in them: the
    // one transfer coding is chunked, alone and once; a length is digits only, the same wherever it is given.
    if (!codings.empty()) {
        // Each header line adds one entry: "gzip, chunked" on one line fails the comparison, and
        // "chunked" on two lines fails the count.
        if (codings.size() != 1 || http::lowercased(codings.front()) != "chunked")
            return HTTPParseInvalid{"Only the chunked transfer coding is supported."};
        head.body = BodyKind::chunked;
    } else if (length) {
        const auto value = http::unsignedInteger(*length, 10);
        if (!value || conflictingLengths) return HTTPParseInvalid{"Bad Content-Length."};
        // A length of 0 is framed this way too: parse then finishes without waiting for more, and
        // readsBody is still true.
        head.body = BodyKind::length;
        head.length = std::uint64_t(*value);
    }
    return head;
}

} // namespace quillop
