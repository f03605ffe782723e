// Bounded, seeded fuzzing of the parsers that read outside input: the printer's notifications and the stored
// list of kept printers. Each run is reproducible from its seed; the byte budget keeps it well under a second.
#include "PrinterProtocol/FlowControl.h"
#include "PrinterProtocol/KeptPrinters.h"
#include "PrinterProtocol/MXW01Command.h"
#include "PrinterProtocol/MXW01Reply.h"
#include "PrinterProtocol/PrintEnd.h"
#include "PrinterProtocol/PrinterStatus.h"
#include "PrinterProtocol/UUIDText.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillop;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Random bytes, biased towards frames: half the inputs start with the magic, lengths cluster near the header.
Bytes randomInput(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> shortLength(0, 24);
    std::uniform_int_distribution<int> longLength(0, 600);
    Bytes bytes(std::size_t(rng() % 4 == 0 ? longLength(rng) : shortLength(rng)));
    for (auto& b : bytes) b = std::uint8_t(byte(rng));
    if (bytes.size() >= 2 && rng() % 2 == 0) {
        bytes[0] = 0x22;
        bytes[1] = 0x21;
    }
    // Small length fields make complete frames likely.
    if (bytes.size() >= 6 && rng() % 2 == 0) {
        bytes[4] = std::uint8_t(rng() % (bytes.size() - 5));
        bytes[5] = 0;
    }
    return bytes;
}

// Flips, drops or inserts a few bytes of a real frame.
Bytes mutatedFrame(std::mt19937& rng) {
    const MXW01Command commands[] = {MXW01Command::getStatus(), MXW01Command::printIntensity(77),
                                     MXW01Command::ejectPaper(300),
                                     MXW01Command::print(8000, MXW01Command::PrintMode::monochrome)};
    Bytes bytes = commands[rng() % 4].packet().bytes();
    for (int edits = int(rng() % 4); edits > 0 && !bytes.empty(); --edits) {
        const std::size_t at = rng() % bytes.size();
        switch (rng() % 3) {
        case 0:
            bytes[at] ^= std::uint8_t(1u << (rng() % 8));
            break;
        case 1:
            bytes.erase(bytes.begin() + std::ptrdiff_t(at));
            break;
        default:
            bytes.insert(bytes.begin() + std::ptrdiff_t(at), std::uint8_t(rng()));
            break;
        }
    }
    return bytes;
}

// What the decoder must answer for `bytes`, checked against the frame layout independently of its code.
void checkDecoding(const Bytes& bytes, std::size_t& decoded) {
    const auto result = MXW01Reply::decode(bytes);
    decoded += std::holds_alternative<MXW01Reply>(result);
    if (bytes.size() < 6) {
        ASSERT_EQ(std::get<MXW01Reply::DecodingError>(result), MXW01Reply::DecodingError::tooShort(int(bytes.size())));
        return;
    }
    if (bytes[0] != 0x22 || bytes[1] != 0x21) {
        ASSERT_EQ(std::get<MXW01Reply::DecodingError>(result), MXW01Reply::DecodingError::badMagic());
        return;
    }
    const int declared = bytes[4] | (bytes[5] << 8);
    const int actual = int(bytes.size()) - 6;
    if (actual < declared) {
        ASSERT_EQ(std::get<MXW01Reply::DecodingError>(result),
                  MXW01Reply::DecodingError::lengthMismatch(declared, actual));
        return;
    }
    const MXW01Reply& reply = std::get<MXW01Reply>(result);
    ASSERT_EQ(reply.command, bytes[2]);
    ASSERT_EQ(reply.payload, Bytes(bytes.begin() + 6, bytes.begin() + 6 + declared));

    // The notice parsers answer only for their own command bytes.
    if (flowControlFromReply(reply)) {
        ASSERT_EQ(reply.command, MXW01Command::ID::flowControl);
    }
    ASSERT_EQ(printEndFromReply(reply).has_value(), reply.command == MXW01Command::ID::printEnd);
    const auto status = PrinterStatus::fromPayload(reply.payload);
    ASSERT_EQ(status.has_value(), reply.payload.size() >= 8);
    if (status) {
        ASSERT_GE(status->battery, 0);
        ASSERT_LE(status->temperature, 255);
    }
}
} // namespace

TEST(DecoderFuzz, RepliesFromRandomAndMutatedBytes) {
    std::mt19937 rng(20240611);
    std::size_t decoded = 0;
    const int runs = 20000;
    for (int i = 0; i < runs; ++i) {
        const Bytes bytes = i % 2 ? randomInput(rng) : mutatedFrame(rng);
        SCOPED_TRACE(i);
        checkDecoding(bytes, decoded);
        if (HasFatalFailure()) return;
    }
    // Both answers are well exercised.
    EXPECT_GT(decoded, std::size_t(runs / 10));
    EXPECT_LT(decoded, std::size_t(runs - runs / 10));
}

TEST(DecoderFuzz, StoredKeptPrintersSurviveMutation) {
    KeptPrinters kept;
    for (uint n = 1; n <= 3; ++n) kept.addBluetooth(QUuid(n, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), int(n) * 30);
    kept.addVirtual(QUuid(9, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    const std::string seed = kept.toJSON();
    const std::string alphabet = "{}[]\":,0123456789-eE.truefalsnl \\u/abcdefABCDEF";

    std::mt19937 rng(7);
    int readable = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string json = seed;
        for (int edits = 1 + int(rng() % 3); edits > 0 && !json.empty(); --edits) {
            const std::size_t at = rng() % json.size();
            if (rng() % 2)
                json[at] = alphabet[rng() % alphabet.size()];
            else
                json.erase(at, 1 + rng() % 4);
        }
        const auto read = KeptPrinters::fromJSON(json);
        if (!read) continue;
        ++readable;
        // Whatever was readable writes out and reads back the same.
        const auto again = KeptPrinters::fromJSON(read->toJSON());
        ASSERT_TRUE(again) << json;
        ASSERT_EQ(*again, *read) << json;
    }
    EXPECT_GT(readable, 0);
}
