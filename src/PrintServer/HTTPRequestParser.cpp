#include "PrintServer/HTTPRequestParser.h"

#include "PrintServer/HTTPTarget.h"
#include "PrintServer/HTTPText.h"

#include <algorithm>
#include <vector>

namespace quillop {

namespace {

constexpr std::string_view headerEnd = "\r\n\r\n";
const char* const badRequestLine = "That isn't an HTTP/1.1 request line.";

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

HTTPParseResult HTTPRequestParser::parse(std::string_view buffer) {
    if (!head_) {
        const std::size_t end = buffer.find(headerEnd, headerSearch_);
        if (end == std::string_view::npos) {
            // Given up only while the end is missing: a long block that did arrive whole is read.
            if (buffer.size() > HTTPRequest::maxHeaderBlock)
                return HTTPParseInvalid{"The request headers are too long."};
            headerSearch_ = buffer.size() >= 3 ? buffer.size() - 3 : 0;
            return HTTPParseIncomplete{false};
        }
        head_ = readHead(buffer.substr(0, end), end + headerEnd.size());
        if (auto* head = std::get_if<Head>(&*head_)) chunks_ = HTTPChunkedDecoder(head->bodyOffset);
    }
    if (auto* invalid = std::get_if<HTTPParseInvalid>(&*head_)) return *invalid;

    const Head& head = std::get<Head>(*head_);
    switch (head.body) {
    case BodyKind::chunked:
        switch (chunks_.decode(buffer)) {
        case HTTPChunkedDecoder::Status::malformed:
            return HTTPParseInvalid{"Malformed chunked body."};
        case HTTPChunkedDecoder::Status::incomplete:
            return HTTPParseIncomplete{head.expectsContinue};
        case HTTPChunkedDecoder::Status::complete: {
            HTTPRequest request = head.request;
            request.body = chunks_.body();
            return request;
        }
        }
        break;
    case BodyKind::length: {
        if (buffer.size() - head.bodyOffset < head.length) return HTTPParseIncomplete{head.expectsContinue};
        HTTPRequest request = head.request;
        request.body = std::string(buffer.substr(head.bodyOffset, std::size_t(head.length)));
        return request;
    }
    case BodyKind::none:
        break;
    }
    return head.request;
}

std::variant<HTTPRequestParser::Head, HTTPParseInvalid> HTTPRequestParser::readHead(std::string_view block,
                                                                                    std::size_t bodyOffset) {
    const std::string text = http::repairedUTF8(block);
    const std::vector<std::string_view> lines = split(text, "\r\n", false);

    const std::vector<std::string_view> words = split(lines.front(), " ", true);
    if (words.size() != 3 || !words[2].starts_with("HTTP/1.")) return HTTPParseInvalid{badRequestLine};
    auto target = HTTPTarget::parse(words[1]);
    if (!target) return HTTPParseInvalid{badRequestLine};

    Head head;
    head.bodyOffset = bodyOffset;
    head.request.method = std::string(words[0]);
    head.request.path = std::move(target->path);
    head.request.query = std::move(target->query);

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return HTTPParseInvalid{"Malformed header: " + std::string(line)};
        head.request.headers.insert_or_assign(http::lowercased(line.substr(0, colon)),
                                              std::string(http::trimmedHorizontal(line.substr(colon + 1))));
    }

    const auto& headers = head.request.headers;
    const auto header = [&](const char* name) -> const std::string* {
        auto found = headers.find(name);
        return found == headers.end() ? nullptr : &found->second;
    };
    if (const std::string* expect = header("expect"))
        head.expectsContinue = http::lowercased(*expect) == "100-continue";

    if (const std::string* encoding = header("transfer-encoding");
        encoding && http::lowercased(*encoding).find("chunked") != std::string::npos) {
        head.body = BodyKind::chunked;
    } else if (const std::string* length = header("content-length")) {
        const auto value = http::signedInteger(*length, 10);
        if (!value || *value < 0) return HTTPParseInvalid{"Bad Content-Length."};
        head.body = BodyKind::length;
        head.length = std::uint64_t(*value);
    }
    return head;
}

} // namespace quillop
