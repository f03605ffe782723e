#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPRequestParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillop;

namespace {

using Map = std::map<std::string, std::string>;

HTTPRequest request(std::string method, std::string path, Map query = {}, Map headers = {}, std::string body = {}) {
    return HTTPRequest{std::move(method), std::move(path), std::move(query), std::move(headers), std::move(body)};
}

HTTPParseResult invalid(const std::string& reason) {
    return HTTPParseInvalid{reason};
}

HTTPParseResult incomplete(bool expectsContinue = false) {
    return HTTPParseIncomplete{expectsContinue};
}

const std::string badLine = "That isn't an HTTP/1.1 request line.";

struct Case {
    std::string name;
    std::string bytes;
    HTTPParseResult expected;
};

std::vector<Case> cases() {
    const std::string head = "POST /p HTTP/1.1\r\n";
    const std::string chunkedHead = head + "Transfer-Encoding: chunked\r\n\r\n";
    const Map chunkedHeaders{{"transfer-encoding", "chunked"}};
    const std::string longValue(20'000, 'v');
    return {
        {"bare GET", "GET / HTTP/1.1\r\n\r\n", request("GET", "/")},
        {"HTTP/1.0 is accepted", "GET /x HTTP/1.0\r\n\r\n", request("GET", "/x")},
        {"16384 bytes without an end wait for more", std::string(16'384, 'a'), incomplete()},
        {"16385 bytes without an end are too long", std::string(16'385, 'a'),
         invalid("The request headers are too long.")},
        {"a 20000-byte block whose end has arrived is read", "GET / HTTP/1.1\r\nX: " + longValue + "\r\n\r\n",
         request("GET", "/", {}, {{"x", longValue}})},
        {"runs of spaces in the request line", "GET   /a    HTTP/1.1\r\n\r\n", request("GET", "/a")},
        {"two words", "GET /\r\n\r\n", invalid(badLine)},
        {"four words", "GET / x HTTP/1.1\r\n\r\n", invalid(badLine)},
        {"HTTP/2", "GET / HTTP/2\r\n\r\n", invalid(badLine)},
        {"empty request line", "\r\n\r\n", invalid(badLine)},
        {"a bare line feed does not end a line", "GET / HTTP/1.1\nHost: x\r\n\r\n", invalid(badLine)},
        {"lower-case method kept", "get / HTTP/1.1\r\n\r\n", request("get", "/")},
        {"bad percent escape in the target", "GET /%zz HTTP/1.1\r\n\r\n", invalid(badLine)},
        {"angle bracket in the target", "GET /<x> HTTP/1.1\r\n\r\n", invalid(badLine)},
        {"non-ASCII target", "GET /\xC3\xA9 HTTP/1.1\r\n\r\n", invalid(badLine)},
        {"colon in a relative first segment", "GET 1a:b HTTP/1.1\r\n\r\n", invalid(badLine)},
        {"a scheme makes a colon fine", "GET a:b:c/d HTTP/1.1\r\n\r\n", request("GET", "b:c/d")},
        {"absolute form", "GET http://host:8631/api/status?x=1 HTTP/1.1\r\n\r\n",
         request("GET", "/api/status", {{"x", "1"}})},
        {"asterisk", "OPTIONS * HTTP/1.1\r\n\r\n", request("OPTIONS", "*")},
        {"percent-decoded path", "GET /a%20b%2Fc HTTP/1.1\r\n\r\n", request("GET", "/a b/c")},
        {"query: plus is a space, last wins, bare name is empty",
         "GET /p?title=Shopping+list&title=Groceries&x HTTP/1.1\r\n\r\n",
         request("GET", "/p", {{"title", "Groceries"}, {"x", ""}})},
        {"query: %2B stays a plus", "GET /p?a=1%2B1&b=x+y HTTP/1.1\r\n\r\n",
         request("GET", "/p", {{"a", "1+1"}, {"b", "x y"}})},
        {"query: value split at the first equals sign", "GET /?a=b=c HTTP/1.1\r\n\r\n",
         request("GET", "/", {{"a", "b=c"}})},
        {"fragment dropped", "GET /p?a=1#frag HTTP/1.1\r\n\r\n", request("GET", "/p", {{"a", "1"}})},
        {"header name keeps a space before the colon; value trimmed",
         "GET / HTTP/1.1\r\nX-Name :  \t value \t \r\nHost:x\r\n\r\n",
         request("GET", "/", {}, {{"x-name ", "value"}, {"host", "x"}})},
        {"later header of one name wins", "GET / HTTP/1.1\r\nX: 1\r\nx: 2\r\n\r\n",
         request("GET", "/", {}, {{"x", "2"}})},
        {"header value keeps its colons", "GET / HTTP/1.1\r\nHost: a:1\r\n\r\n",
         request("GET", "/", {}, {{"host", "a:1"}})},
        {"header without a colon", "GET / HTTP/1.1\r\nNoColon\r\n\r\n", invalid("Malformed header: NoColon")},
        {"invalid UTF-8 becomes U+FFFD in the message", "GET / HTTP/1.1\r\nBad\xFF\r\n\r\n",
         invalid("Malformed header: Bad\xEF\xBF\xBD")},
        {"invalid UTF-8 in a value is kept as U+FFFD", "GET / HTTP/1.1\r\nX: a\xC3\r\n\r\n",
         request("GET", "/", {}, {{"x", "a\xEF\xBF\xBD"}})},
        {"non-ASCII header name lower-cased", "GET / HTTP/1.1\r\n\xC3\x89T\xC3\x89: 1\r\n\r\n",
         request("GET", "/", {}, {{"\xC3\xA9t\xC3\xA9", "1"}})},
        {"expect 100-Continue with no body yet", head + "Expect: 100-Continue\r\nContent-Length: 10\r\n\r\n",
         incomplete(true)},
        {"expect something else", head + "Expect: 200-ok\r\nContent-Length: 10\r\n\r\n", incomplete(false)},
        {"content length with a plus sign", head + "Content-Length: +5\r\n\r\nhello",
         request("POST", "/p", {}, {{"content-length", "+5"}}, "hello")},
        {"content length -0", head + "Content-Length: -0\r\n\r\n",
         request("POST", "/p", {}, {{"content-length", "-0"}})},
        {"negative content length", head + "Content-Length: -5\r\n\r\nhello", invalid("Bad Content-Length.")},
        {"letter in content length", head + "Content-Length: 5a\r\n\r\nhello", invalid("Bad Content-Length.")},
        {"empty content length", head + "Content-Length:\r\n\r\n", invalid("Bad Content-Length.")},
        {"content length beyond 64 bits", head + "Content-Length: 9223372036854775808\r\n\r\n",
         invalid("Bad Content-Length.")},
        {"largest content length waits", head + "Content-Length: 9223372036854775807\r\n\r\nabc", incomplete()},
        {"content length 5 with 8 bytes", head + "Content-Length: 5\r\n\r\nabcdefgh",
         request("POST", "/p", {}, {{"content-length", "5"}}, "abcde")},
        {"content length not reached", head + "Content-Length: 5\r\n\r\nabcd", incomplete()},
        {"chunked wins over content length",
         head + "Transfer-Encoding: gzip, Chunked\r\nContent-Length: 3\r\n\r\n4\r\nWiki\r\n0\r\n\r\n",
         request("POST", "/p", {}, {{"transfer-encoding", "gzip, Chunked"}, {"content-length", "3"}}, "Wiki")},
        {"chunked with an extension", chunkedHead + "4;ext=1\r\nWiki\r\n0\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "Wiki")},
        {"chunked without the closing line", chunkedHead + "4;ext=1\r\nWiki\r\n0\r\n", incomplete()},
        {"the two bytes after chunk data are not looked at", chunkedHead + "4\r\nWikiXY0\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "Wiki")},
        {"several chunks, upper-case hex, padded size", chunkedHead + "A \r\n0123456789\r\n\t3\r\nabc\r\n0\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "0123456789abc")},
        {"empty pieces before the size are dropped", chunkedHead + ";;2;x\r\nhi\r\n0\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "hi")},
        {"size zz", chunkedHead + "zz\r\n", invalid("Malformed chunked body.")},
        {"size -4", chunkedHead + "-4\r\nWiki\r\n0\r\n\r\n", invalid("Malformed chunked body.")},
        {"empty size line", chunkedHead + "\r\n", invalid("Malformed chunked body.")},
        {"size beyond 64 bits", chunkedHead + "8000000000000000\r\n", invalid("Malformed chunked body.")},
        {"huge size waits without overflowing", chunkedHead + "7fffffffffffffff\r\nabc\r\n", incomplete()},
        {"malformed after a good chunk", chunkedHead + "4\r\nWiki\r\nq\r\n", invalid("Malformed chunked body.")},
        {"trailer ends the body and is not kept", chunkedHead + "4\r\nWiki\r\n0\r\nX-T: 1\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "Wiki")},
        {"bytes after the closing line without a blank line", chunkedHead + "0\r\n\r\nGET", incomplete()},
        {"chunked incomplete keeps the continue flag",
         head + "Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n4\r\nWi", incomplete(true)},
        {"invalid UTF-8 in a size line", chunkedHead + "4\xFF\r\n", invalid("Malformed chunked body.")},
    };
}

TEST(HTTPRequestParse, Table) {
    for (const Case& c : cases()) {
        EXPECT_EQ(HTTPRequest::parse(c.bytes), c.expected) << c.name;
    }
}

// The server parses after every read: however the bytes are split, the answer for the whole buffer is the
// same, and each intermediate answer is what a fresh parse of that prefix gives.
TEST(HTTPRequestParse, EverySplitGivesTheSameAnswer) {
    for (const Case& c : cases()) {
        const std::string& b = c.bytes;
        if (b.size() > 4096) {
            // Long cases: a few splits around the header limit and the ends.
            for (std::size_t k : {std::size_t(0), std::size_t(1), b.size() / 2, std::size_t(16'383),
                                  std::size_t(16'384), std::size_t(16'385), b.size() - 1}) {
                if (k > b.size()) continue;
                HTTPRequestParser parser;
                parser.parse(std::string_view(b).substr(0, k));
                EXPECT_EQ(parser.parse(b), c.expected) << c.name << " split at " << k;
            }
            continue;
        }
        for (std::size_t k = 0; k <= b.size(); ++k) {
            HTTPRequestParser parser;
            parser.parse(std::string_view(b).substr(0, k));
            EXPECT_EQ(parser.parse(b), c.expected) << c.name << " split at " << k;
        }
        HTTPRequestParser byteByByte;
        for (std::size_t n = 0; n <= b.size(); ++n) {
            const std::string_view prefix = std::string_view(b).substr(0, n);
            ASSERT_EQ(byteByByte.parse(prefix), HTTPRequest::parse(prefix)) << c.name << " after " << n << " bytes";
        }
    }
}

// Parsing again after a complete answer (the bytes that follow are ignored by the server) stays consistent.
TEST(HTTPRequestParse, ClosingLineIsExactOrNeedsABlankLine) {
    const std::string body = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    HTTPRequestParser parser;
    EXPECT_TRUE(std::holds_alternative<HTTPRequest>(parser.parse(body)));
    EXPECT_EQ(parser.parse(body + "X"), incomplete());
    EXPECT_TRUE(std::holds_alternative<HTTPRequest>(parser.parse(body + "X\r\n\r\n")));
}

} // namespace
