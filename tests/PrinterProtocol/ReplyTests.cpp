/*
 * Checks how raw printer bytes decode into a reply, and how a reply is then read as a print end or
 * a flow-control notice. Decoding yields either a reply or an error, so the table tests fetch the
 * expected alternative by pointer and stop on null before dereferencing it. The last two tests
 * build replies directly from a command and payload, so they don't depend on decoding.
 */
#include "PrinterProtocol/FlowControl.h"
#include "PrinterProtocol/MXW01Command.h"
#include "PrinterProtocol/MXW01Reply.h"
#include "PrinterProtocol/PrintEnd.h"
#include "ProtocolTesting.h"

#include <gtest/gtest.h>

using namespace quillop;
using quillop::test::bytesFromHex;
using Error = MXW01Reply::DecodingError;

TEST(MXW01Reply, DecodeErrors) {
    struct Case {
        const char* bytes;
        Error error;
    };
    // Six bytes is the least that decodes, and tooShort carries the count received. Bytes 4 and 5
    // hold the payload length, low byte first: 08 00 is 8, while 00 01 is 256. lengthMismatch
    // takes that declared length first, then the number of bytes that follow the header.
    const Case cases[] = {
        {"", Error::tooShort(0)},
        {"22 21 A1 00 08", Error::tooShort(5)},
        {"23 21 A1 00 00 00", Error::badMagic()},
        {"22 20 A1 00 00 00", Error::badMagic()},
        // The magic is checked before the length.
        {"21 22 A1 00 FF FF", Error::badMagic()},
        {"22 21 A1 00 08 00 01 02 03 04 05 06 07", Error::lengthMismatch(8, 7)},
        {"22 21 A1 00 00 01", Error::lengthMismatch(256, 0)},
        {"22 21 A1 00 FF FF 00", Error::lengthMismatch(65535, 1)},
    };
    for (const Case& c : cases) {
        const auto result = MXW01Reply::decode(bytesFromHex(c.bytes));
        const Error* error = std::get_if<Error>(&result);
        ASSERT_NE(error, nullptr) << c.bytes;
        EXPECT_EQ(*error, c.error) << c.bytes;
    }
}

TEST(MXW01Reply, DecodesWithoutLookingAtChecksumOrTail) {
    struct Case {
        const char* bytes;
        std::uint8_t command;
        const char* payload;
    };
    // The declared length alone decides where the payload ends: in the second case 01 00 takes
    // just 10 and leaves the other four bytes out. A length of zero gives an empty payload.
    const Case cases[] = {
        // Header and payload alone, without checksum and end byte.
        {"22 21 A1 00 08 00 01 00 00 50 2A 00 01 01", 0xA1, "01 00 00 50 2A 00 01 01"},
        // A wrong checksum, a non-zero byte 3 and trailing bytes are all ignored.
        {"22 21 AE 07 01 00 10 99 00 11 22", 0xAE, "10"},
        {"22 21 AA 00 00 00", 0xAA, ""},
        {"22 21 A9 00 01 00 00 00 FF", 0xA9, "00"},
    };
    for (const Case& c : cases) {
        const auto result = MXW01Reply::decode(bytesFromHex(c.bytes));
        const MXW01Reply* reply = std::get_if<MXW01Reply>(&result);
        ASSERT_NE(reply, nullptr) << c.bytes;
        EXPECT_EQ(*reply, (MXW01Reply{c.command, bytesFromHex(c.payload)})) << c.bytes;
    }
}

TEST(MXW01Reply, DecodesItsOwnCommandFrames) {
    // Commands and replies share one frame layout, so a packet built for sending must decode to
    // its own command and payload.
    const Packet packet = MXW01Command::print(500, MXW01Command::PrintMode::monochrome).packet();
    const auto result = MXW01Reply::decode(packet.bytes());
    ASSERT_TRUE(std::holds_alternative<MXW01Reply>(result));
    EXPECT_EQ(std::get<MXW01Reply>(result), (MXW01Reply{packet.command(), packet.payload()}));
}

TEST(PrintEnd, FromReply) {
    struct Case {
        std::uint8_t command;
        const char* payload;
        std::optional<PrintEnd> end;
    };
    // A first payload byte of FF means stopped; other values, or no payload at all, count as
    // finished. Under another command even FF is no print end.
    const Case cases[] = {
        {0xAA, "", PrintEnd::finished},     {0xAA, "00", PrintEnd::finished}, {0xAA, "FF", PrintEnd::stopped},
        {0xAA, "FF 00", PrintEnd::stopped}, {0xAA, "FE", PrintEnd::finished}, {0xAB, "FF", std::nullopt},
        {0xAE, "00", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printEndFromReply({c.command, bytesFromHex(c.payload)}), c.end) << int(c.command) << " " << c.payload;
}

TEST(FlowControl, FromReply) {
    struct Case {
        std::uint8_t command;
        const char* payload;
        std::optional<FlowControl> notice;
    };
    // The first byte decides, so 00 10 is still full. Unlike a print end, an empty or unknown
    // payload gives no notice.
    const Case cases[] = {
        {0xAE, "10", FlowControl::emptied}, {0xAE, "00", FlowControl::full}, {0xAE, "00 10", FlowControl::full},
        {0xAE, "01", std::nullopt},         {0xAE, "", std::nullopt},        {0xAA, "00", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flowControlFromReply({c.command, bytesFromHex(c.payload)}), c.notice)
            << int(c.command) << " " << c.payload;
    EXPECT_EQ(flowControlFullPause, seconds(3));
}
