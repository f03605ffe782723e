// A bounded mutation fuzzer for the IPP decoder: mutants of real requests must never crash it, must fail only
// with one of its known messages, and whatever decodes must encode to bytes that decode to the same message.
// QUILLOP_FUZZ_ITERATIONS runs it longer.
#include "support/Mutation.h"
#include "IPPTestBytes.h"
#include "PrintServer/IPPMessage.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <random>
#include <set>

using namespace quillop;
using namespace quillop::test;

namespace {

// Bytes that steer mutants into the decoder's corners: delimiters, collection tags, lengths at their limits.
const std::string ippTokens[] = {hex("03"),
                              hex("01"),
                              hex("34 00 00 00 00"),
                              hex("37 00 00 00 00"),
                              hex("4A 00 00 00 01 6D"),
                              hex("21 00 00 00 04 00 00 00 01"),
                              hex("00 00"),
                              hex("FF FF"),
                              hex("35 00 01 74 00 06 00 02 65 6E 00 09"),
                              hex("22 00 00 00 01 02"),
                              hex("C3"),
                              hex("44 00 00 00 00")};

std::string mutateIPP(const std::string& bytes, std::mt19937& random) {
    return mutated(bytes, random, ippTokens, 48);
}

bool isKnownFailure(const std::string& message) {
    static const std::set<std::string> messages = {"the message ends early",
                                                   "an attribute before any group",
                                                   "an extra value with no attribute before it",
                                                   "a collection value before its member name",
                                                   "collections nest too deeply",
                                                   "the message has too many values"};
    return messages.count(message) || message.ends_with(" has a value of the wrong length");
}

TEST(IPPCodecFuzz, MutantsNeverBreakTheDecoder) {
    int iterations = 30'000;
    if (const char* env = std::getenv("QUILLOP_FUZZ_ITERATIONS")) iterations = std::atoi(env);
    std::vector<std::string> corpus;
    const QDir folder(QUILLOP_TEST_DATA "/ipptool");
    for (const QString& file : folder.entryList({"*.bin"}, QDir::Files, QDir::Name))
        corpus.push_back(fileBytes(folder.filePath(file)));
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(20250307);
    int decoded = 0;
    for (int i = 0; i < iterations; ++i) {
        const std::string& seed = corpus[random() % corpus.size()];
        const std::string bytes = mutateIPP(seed, random);
        IPPDecodeResult result = IPPMessage::decode(bytes);
        if (auto* error = std::get_if<IPPDecodingError>(&result)) {
            ASSERT_TRUE(isKnownFailure(error->message)) << error->message;
            continue;
        }
        ++decoded;
        const IPPMessage& message = std::get<IPPMessage>(result);
        const std::string again = message.encoded();
        IPPDecodeResult second = IPPMessage::decode(again);
        ASSERT_TRUE(std::holds_alternative<IPPMessage>(second)) << "mutant " << i;
        ASSERT_EQ(std::get<IPPMessage>(second), message) << "mutant " << i;
        // Once normalised (languages dropped, out-of-band bytes and odd booleans rewritten), bytes stay put.
        ASSERT_EQ(std::get<IPPMessage>(second).encoded(), again) << "mutant " << i;
        if (again.size() < 4096 && corpus.size() < 200) corpus.push_back(bytes);
    }
    // The loop must exercise both roads, not only the failing one.
    EXPECT_GT(decoded, iterations / 20);
}

} // namespace
