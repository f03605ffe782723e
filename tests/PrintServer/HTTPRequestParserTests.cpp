/*
 * Checks the HTTP request parser two ways: in one call on the whole bytes, and through a feed that
 * hands it the bytes in pieces as a server's reads would. One table of raw requests and expected
 * results drives both, so a row added for the one-call test is also run through the splits. A
 * result is a whole request, a refusal with its reason, or a wish for more bytes. The last two
 * tests cover what the table does not show: when bytes after a chunked body reopen it, and which
 * bytes stay unread between reads.
 */
#include "HTTPTestPrinting.h"
#include "ParserFeed.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPRequestParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillop;
using quillop::test::ParserFeed;

namespace {

using Map = std::map<std::string, std::string>;

// The defaults matter: a row that names no query, headers or body expects them to be empty, so a
// header the parser added or kept by mistake fails the comparison. Header names are given in lower
// case, as the parser stores them.
HTTPRequest request(std::string method, std::string path, Map query = {}, Map headers = {}, std::string body = {}) {
    return HTTPRequest{std::move(method), std::move(path), std::move(query), std::move(headers), std::move(body)};
}

// The reason is compared word for word, so changing a message in the parser means changing it here
// too.
HTTPParseResult invalid(const std::string& reason) {
    return HTTPParseInvalid{reason};
}

// The flag is part of the comparison: a row that writes plain incomplete() also claims that the
// client did not ask for a 100 Continue.
HTTPParseResult incomplete(bool expectsContinue = false) {
    return HTTPParseIncomplete{expectsContinue};
}

const std::string badLine = "That isn't an HTTP/1.1 request line.";

struct Case {
    std::string name;
    // The raw bytes, CR LF included. A hex escape swallows every hex digit that follows it, so the
    // character after one such as \xC3 must not be 0-9 or a-f in either case, unless the literal
    // is broken there.
    std::string bytes;
    HTTPParseResult expected;
};

// Builds the table afresh on each call. Rows must hold for input in pieces as well as in one go,
// because the split test runs them too.
std::vector<Case> cases() {
    // Ends after the request line, so a row goes on with header lines and has to write the blank
    // line itself.
    const std::string head = "POST /p HTTP/1.1\r\n";
    // Already holds the blank line: whatever a row appends is body, beginning with a chunk size
    // line.
    const std::string chunkedHead = head + "Transfer-Encoding: chunked\r\n\r\n";
    // Only the name is lower-cased. The value keeps its case, which is why the row that sends
    // "Chunked" can't use this map and spells out its own.
    const Map chunkedHeaders{{"transfer-encoding", "chunked"}};
    // Longer than the 16,384 bytes allowed while the end of the headers is missing. Put in a
    // complete block it shows that the limit applies only to a block without its end.
    const std::string longValue(20'000, 'v');
    // Several rows come in pairs on either side of a limit. A length of 9223372036854775807 waits
    // for its body and one more is refused; for chunks the same step lies between 7fffffffffffffff
    // and 8000000000000000, which is hexadecimal for the same two numbers. Likewise "a:b:c/d"
    // passes because "a" can be a scheme, leaving "b:c/d" as the path, while "1a:b" fails because
    // a scheme can't begin with a digit.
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
        // Framing as RFC 9112 writes it: a length is digits only, and two lengths must agree.
        {"content length with a plus sign", head + "Content-Length: +5\r\n\r\nhello", invalid("Bad Content-Length.")},
        {"content length -0", head + "Content-Length: -0\r\n\r\n", invalid("Bad Content-Length.")},
        {"a list of lengths", head + "Content-Length: 5, 5\r\n\r\nhello", invalid("Bad Content-Length.")},
        {"two differing lengths", head + "Content-Length: 5\r\nContent-Length: 3\r\n\r\nhello",
         invalid("Bad Content-Length.")},
        {"two differing lengths, the first wrong", head + "Content-Length: x\r\nContent-Length: 3\r\n\r\nhey",
         invalid("Bad Content-Length.")},
        {"the same length twice", head + "Content-Length: 5\r\ncontent-length: 5\r\n\r\nhello",
         request("POST", "/p", {}, {{"content-length", "5"}}, "hello")},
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
         head + "Transfer-Encoding: Chunked\r\nContent-Length: 3\r\n\r\n4\r\nWiki\r\n0\r\n\r\n",
         request("POST", "/p", {}, {{"transfer-encoding", "Chunked"}, {"content-length", "3"}}, "Wiki")},
        // The one transfer coding is chunked, alone and once; a word that merely contains it is not.
        {"another coding before chunked", head + "Transfer-Encoding: gzip, chunked\r\n\r\n4\r\nWiki\r\n0\r\n\r\n",
         invalid("Only the chunked transfer coding is supported.")},
        {"chunked twice in one header", head + "Transfer-Encoding: chunked, chunked\r\n\r\n0\r\n\r\n",
         invalid("Only the chunked transfer coding is supported.")},
        {"chunked in two headers", head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         invalid("Only the chunked transfer coding is supported.")},
        {"a word that contains chunked", head + "Transfer-Encoding: xchunked\r\nContent-Length: 1\r\n\r\nx",
         invalid("Only the chunked transfer coding is supported.")},
        {"identity", head + "Transfer-Encoding: identity\r\n\r\n",
         invalid("Only the chunked transfer coding is supported.")},
        {"chunked with an extension", chunkedHead + "4;ext=1\r\nWiki\r\n0\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "Wiki")},
        {"chunked without the closing line", chunkedHead + "4;ext=1\r\nWiki\r\n0\r\n", incomplete()},
        {"chunk data must end with CR LF", chunkedHead + "4\r\nWikiXY0\r\n\r\n", invalid("Malformed chunked body.")},
        {"chunk data longer than its size", chunkedHead + "3\r\nWiki\r\n0\r\n\r\n", invalid("Malformed chunked body.")},
        {"a lone CR after chunk data waits", chunkedHead + "4\r\nWiki\r", incomplete()},
        {"several chunks, upper-case hex, padded size", chunkedHead + "A \r\n0123456789\r\n\t3\r\nabc\r\n0\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "0123456789abc")},
        {"empty pieces before the size are dropped", chunkedHead + ";;2;x\r\nhi\r\n0\r\n\r\n",
         request("POST", "/p", {}, chunkedHeaders, "hi")},
        {"size zz", chunkedHead + "zz\r\n", invalid("Malformed chunked body.")},
        {"size -4", chunkedHead + "-4\r\nWiki\r\n0\r\n\r\n", invalid("Malformed chunked body.")},
        {"size +4", chunkedHead + "+4\r\nWiki\r\n0\r\n\r\n", invalid("Malformed chunked body.")},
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
        // EXPECT rather than ASSERT, so one wrong row does not hide the others; the row's name is
        // what identifies it in the output.
        EXPECT_EQ(HTTPRequest::parse(c.bytes), c.expected) << c.name;
    }
}

// The server parses after every read and drops what the parser took: however the bytes are split, the answer
// for the whole request is the same, and each answer on the way is what a fresh parse of the bytes so far gives.
TEST(HTTPRequestParse, EverySplitGivesTheSameAnswer) {
    // Whole and refused both count as final: in neither case would more bytes be awaited.
    auto isFinal = [](const HTTPParseResult& result) { return !std::holds_alternative<HTTPParseIncomplete>(result); };
    for (const Case& c : cases()) {
        const std::string& b = c.bytes;
        std::vector<std::size_t> splits;
        // Trying each split, and parsing each prefix afresh, costs the square of the length. The
        // 20,023-byte row alone would mean about 200 million bytes parsed in the loop below.
        if (b.size() > 4096) {
            // Long cases: a few splits around the header limit and the ends.
            for (std::size_t k : {std::size_t(0), std::size_t(1), b.size() / 2, std::size_t(16'383),
                                  std::size_t(16'384), std::size_t(16'385), b.size() - 1})
                if (k <= b.size()) splits.push_back(k);
        } else {
            // Both ends are included, so an empty first read and an empty second read are tried as
            // well.
            for (std::size_t k = 0; k <= b.size(); ++k) splits.push_back(k);
        }
        // Each split gets a feed of its own, since a feed carries the parser's progress and its
        // unread bytes from one call to the next.
        for (std::size_t k : splits) {
            ParserFeed feed;
            // A request that is whole or refused early ends the reading there.
            if (isFinal(feed.add(std::string_view(b).substr(0, k)))) continue;
            // Reached only when the first part left the request unfinished. In the row ending in
            // "0 CR LF CR LF GET", a split just before GET gives a whole request at once, though
            // the same bytes in one go are incomplete; comparing there would fail for a good
            // reason.
            EXPECT_EQ(feed.add(std::string_view(b).substr(k)), c.expected) << c.name << " split at " << k;
        }
        if (b.size() > 4096) continue;
        ParserFeed byteByByte;
        // n is the number of bytes given so far, so the newest one is at n - 1 and the fresh parse
        // takes the first n.
        for (std::size_t n = 1; n <= b.size(); ++n) {
            const HTTPParseResult result = byteByByte.add(std::string_view(b).substr(n - 1, 1));
            // ASSERT ends the test at the first difference: a feed that has gone astray would most
            // likely differ after each later byte too.
            ASSERT_EQ(result, HTTPRequest::parse(std::string_view(b).substr(0, n))) << c.name << " after " << n;
            // Past a final answer the two may rightly part: the feed is done, while a fresh parse
            // of a longer prefix can fall back to incomplete, as bytes after a chunked body's
            // closing line show.
            if (isFinal(result)) break;
        }
    }
}

// The bytes after the last chunk's size line close the body only when they are exactly CR LF, or hold a blank
// line after trailer lines.
TEST(HTTPRequestParse, ClosingLineIsExactOrNeedsABlankLine) {
    // After the size line of the last chunk, "0 CR LF", exactly CR LF is left, which closes the
    // body without any trailer.
    const std::string body = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    EXPECT_TRUE(std::holds_alternative<HTTPRequest>(HTTPRequest::parse(body)));
    // What follows the size line is now CR LF X: no longer exactly CR LF, and without a blank
    // line, so the parser waits for trailer lines to end.
    EXPECT_EQ(HTTPRequest::parse(body + "X"), incomplete());
    // The added CR LF CR LF supplies the blank line, and X passes as trailer text although it has
    // no colon.
    EXPECT_TRUE(std::holds_alternative<HTTPRequest>(HTTPRequest::parse(body + "X\r\n\r\n")));
}

// What the parser took is gone for good: a chunked body is held once, in the body, never also as the bytes it
// came in.
TEST(HTTPRequestParse, TakenBytesAreDroppedAsTheBodyArrives) {
    ParserFeed feed;
    EXPECT_EQ(feed.add("POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"), incomplete());
    // The header block is taken as soon as its blank line is there, before any of the body has
    // come.
    EXPECT_EQ(feed.unread, "");
    const std::string chunk(100'000, 'x');
    // 186A0 is hexadecimal for 100,000, so this read brings the size line and 60,000 bytes of a
    // chunk that is still 40,000 short.
    EXPECT_EQ(feed.add("186A0\r\n" + chunk.substr(0, 60'000)), incomplete());
    EXPECT_EQ(feed.unread, "");
    // The part of the chunk that has come is already in the body; the parser does not hold it back
    // until the chunk is complete.
    EXPECT_EQ(feed.parser.body().size(), 60'000u);
    // Brings the missing 40,000 bytes, the chunk's CR LF and the first digit of the next size
    // line.
    EXPECT_EQ(feed.add(chunk.substr(60'000) + "\r\n1"), incomplete());
    // The digit can't be used yet: "1" might still grow into "10" or "1f".
    EXPECT_EQ(feed.unread, "1") << "a size line is taken only once it is whole";
    // Completes the waiting "1" to a size line, then brings the one byte y and the last chunk.
    const HTTPParseResult whole = feed.add("\r\ny\r\n0\r\n\r\n");
    // Must be ASSERT: std::get on another alternative would throw.
    ASSERT_TRUE(std::holds_alternative<HTTPRequest>(whole));
    EXPECT_EQ(std::get<HTTPRequest>(whole).body, chunk + "y");
}

} // namespace
