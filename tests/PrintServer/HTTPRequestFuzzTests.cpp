// A bounded mutation fuzzer for the request parser: mutants of a few well-formed requests must never crash it,
// must give one of its known answers, and must get the same answer however their bytes are split.
// QUILLOP_FUZZ_ITERATIONS runs it longer.
#include "HTTPTestPrinting.h"
#include "ParserFeed.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPRequestParser.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

using namespace quillop;

using quillop::test::mutated;

namespace {

// Between them they cover an escaped query, a body of counted length ("# hello" is the 7 bytes
// announced), a chunked body with an extension and a trailer, and a bare "*" target. The third
// seed is a single string: no comma parts its two literals.
const char* const seeds[] = {
    "GET /api/status?printer=Desk+1 HTTP/1.1\r\nHost: 127.0.0.1:8631\r\nAccept: */*\r\n\r\n",
    "POST /api/print/markdown?title=a%2Bb HTTP/1.1\r\nContent-Type: text/markdown\r\nContent-Length: 7\r\n\r\n# hello",
    "POST /ipp/print HTTP/1.1\r\nTransfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n"
    "5;x=y\r\nhello\r\n3\r\nabc\r\n0\r\nTrailer: 1\r\n\r\n",
    "OPTIONS * HTTP/1.0\r\n\r\n",
};

// Fragments that matter to the grammar, so that mutants reach deeper than random bytes would:
// separators, cut-off escapes, a hex number at the top of the signed 64-bit range, and bytes that
// are not valid UTF-8 on their own.
const char* const tokens[] = {"\r\n",
                              "\r\n\r\n",
                              ":",
                              " ",
                              ";",
                              "%",
                              "%2",
                              "+",
                              "?",
                              "&",
                              "=",
                              "#",
                              "-",
                              "0",
                              "ff",
                              "7fffffffffffffff",
                              "chunked",
                              "Content-Length: ",
                              "Transfer-Encoding: chunked\r\n",
                              "Expect: 100-continue\r\n",
                              "\xFF",
                              "\xC3",
                              "HTTP/1.1",
                              "\t"};

std::string mutate(const std::string& bytes, std::mt19937& random) {
    return mutated(bytes, random, tokens, 32);
}

// A reason reworded or added in the parser must be entered here too, or the fuzz test fails on it.
bool isKnownAnswer(const HTTPParseResult& result, const std::string& bytes) {
    if (auto* invalid = std::get_if<HTTPParseInvalid>(&result)) {
        static const std::set<std::string> reasons = {
            "The request headers are too long.", "That isn't an HTTP/1.1 request line.", "Malformed chunked body.",
            "Bad Content-Length.", "Only the chunked transfer coding is supported."};
        return reasons.count(invalid->reason) || invalid->reason.starts_with("Malformed header: ");
    }
    if (auto* request = std::get_if<HTTPRequest>(&result)) {
        // Decoding can only shrink the input, as chunk framing adds bytes: the third seed's body
        // is 8 bytes, "helloabc", out of a far longer request.
        return !request->method.empty() && request->body.size() <= bytes.size();
    }
    return true;
}

TEST(HTTPRequestFuzz, MutantsNeverBreakTheParser) {
    int iterations = 20'000;
    if (const char* env = std::getenv("QUILLOP_FUZZ_ITERATIONS")) iterations = std::atoi(env);
    // The fixed seed makes a failing mutant come up again on the next run.
    std::mt19937 random(20240611);
    std::vector<std::string> corpus(std::begin(seeds), std::end(seeds));
    for (int i = 0; i < iterations; ++i) {
        // A reference into corpus, so it must not be used after the push_back that ends the loop
        // body, which may move the strings.
        const std::string& parent = corpus[random() % corpus.size()];
        const std::string bytes = mutate(parent, random);
        const HTTPParseResult whole = HTTPRequest::parse(bytes);
        ASSERT_TRUE(isKnownAnswer(whole, bytes)) << visibleBytes(bytes);

        // Fed in three pieces, the parser answers each prefix as a fresh parse would, until it is done.
        std::size_t cuts[] = {random() % (bytes.size() + 1), random() % (bytes.size() + 1), bytes.size()};
        // Ascending cuts keep cut - fed from wrapping below zero. For a 10-byte mutant, cuts of 7
        // and 3 become 3, 7, 10 and give pieces of 3, 4 and 3 bytes; equal cuts give an empty
        // piece, which must be harmless too.
        if (cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
        test::ParserFeed feed;
        std::size_t fed = 0;
        for (std::size_t cut : cuts) {
            // The feed gets only the new bytes and has to remember the earlier ones, while the
            // parse it is compared with starts afresh on the whole prefix.
            const HTTPParseResult answer = feed.add(std::string_view(bytes).substr(fed, cut - fed));
            fed = cut;
            ASSERT_EQ(answer, HTTPRequest::parse(std::string_view(bytes).substr(0, cut)))
                << visibleBytes(bytes) << " cut " << cut;
            if (!std::holds_alternative<HTTPParseIncomplete>(answer)) break;
        }

        // Mutants that still parse become parents, so that the search goes deeper than one step.
        if (std::holds_alternative<HTTPRequest>(whole) && corpus.size() < 256) corpus.push_back(bytes);
    }
}

} // namespace
