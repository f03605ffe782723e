/*
 * Pins the bytes that go to the printer, from the checksum up to whole frames. A command builds a
 * packet, the packet adds header, checksum and end byte around the payload, and most frames are
 * compared as hex text so that a mismatch shows the bytes themselves. The hex formatter those
 * checks lean on is tested last.
 */
#include "PrinterProtocol/CRC8.h"
#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/MXW01Command.h"
#include "ProtocolTesting.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace quillop;
using quillop::test::bytesFromHex;

// The CRC starts from zero, so no input and a lone zero byte both give 0x00. The 0x3B for 0x64
// returns as the checksum of the intensity 100 frame below.
TEST(CRC8, MatchesTheSMBusCheckValue) {
    constexpr std::string_view digits = "123456789";
    std::vector<std::uint8_t> bytes(digits.begin(), digits.end());
    EXPECT_EQ(CRC8::checksum(bytes), 0xF4);
    EXPECT_EQ(CRC8::checksum({}), 0x00);
    EXPECT_EQ(CRC8::checksum(bytesFromHex("00")), 0x00);
    EXPECT_EQ(CRC8::checksum(bytesFromHex("64")), 0x3B);
}

TEST(MXW01Command, FramesByteForByte) {
    using Mode = MXW01Command::PrintMode;
    struct Case {
        MXW01Command command;
        const char* frame;
    };
    // After 22 21 come the command, a zero, the payload length low byte first, the payload, its
    // CRC and FF. Intensity 150 is clamped, so its frame equals that of 100.
    const Case cases[] = {
        {MXW01Command::getStatus(), "22 21 A1 00 01 00 00 00 FF"},
        {MXW01Command::printIntensity(100), "22 21 A2 00 01 00 64 3B FF"},
        {MXW01Command::printIntensity(150), "22 21 A2 00 01 00 64 3B FF"},
        {MXW01Command::printIntensity(0), "22 21 A2 00 01 00 00 00 FF"},
        {MXW01Command::ejectPaper(30), "22 21 A3 00 02 00 1E 00 81 FF"},
        {MXW01Command::print(1, Mode::monochrome), "22 21 A9 00 04 00 01 00 30 00 EF FF"},
        {MXW01Command::flush(), "22 21 AD 00 01 00 00 00 FF"},
        {MXW01Command::cancel(), "22 21 AC 00 01 00 00 00 FF"},
        {MXW01Command::getVersion(), "22 21 B1 00 01 00 00 00 FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(hexBytes(c.command.packet().bytes()), c.frame);
}

TEST(MXW01Command, PrintCarriesLinesLittleEndianAndTheMode) {
    using Mode = MXW01Command::PrintMode;
    // 8001 is 0x1F41, sent as 41 1F.
    const Packet many = MXW01Command::print(8001, Mode::monochrome).packet();
    EXPECT_EQ(many.payload(), bytesFromHex("41 1F 30 00"));
    const Packet grey = MXW01Command::print(0x1234, Mode::grayscale).packet();
    EXPECT_EQ(grey.command(), MXW01Command::ID::print);
    EXPECT_EQ(grey.payload(), bytesFromHex("34 12 30 02"));
    EXPECT_EQ(grey.bytes().size(), 12u);
    // Six header bytes and four of payload put the checksum at index 10.
    EXPECT_EQ(grey.bytes()[10], grey.checksum());
}

TEST(MXW01Command, PrintModesAreOnlyZeroAndTwo) {
    EXPECT_EQ(MXW01Command::printModeFromRaw(0), MXW01Command::PrintMode::monochrome);
    EXPECT_EQ(MXW01Command::printModeFromRaw(2), MXW01Command::PrintMode::grayscale);
    for (int raw : {1, 3, 0x30, 0xFF}) EXPECT_FALSE(MXW01Command::printModeFromRaw(std::uint8_t(raw))) << raw;
}

TEST(Packet, ChecksumCoversThePayloadOnlyAndLengthIsLittleEndian) {
    std::vector<std::uint8_t> payload(300, 0xAB);
    const Packet a(0x01, payload), b(0xFE, payload);
    EXPECT_EQ(a.checksum(), CRC8::checksum(payload));
    EXPECT_EQ(a.checksum(), b.checksum());
    const auto frame = a.bytes();
    // 6 header bytes + 300 of payload + checksum and end byte = 308; the length 300 is 0x012C,
    // hence 2C then 01.
    ASSERT_EQ(frame.size(), 308u);
    EXPECT_EQ(frame[4], 0x2C);
    EXPECT_EQ(frame[5], 0x01);
    EXPECT_EQ(frame[306], a.checksum());
    EXPECT_EQ(frame.back(), 0xFF);
    EXPECT_EQ(hexBytes(Packet(0x42, {}).bytes()), "22 21 42 00 00 00 00 FF");
}

TEST(PacketDeathTest, RefusesAPayloadBeyondTheLengthField) {
    // Two length bytes hold at most 65,535, so this is the first size refused. The statement runs
    // in a child process, which lets the other tests go on after it dies.
    EXPECT_DEATH(Packet(0xA1, std::vector<std::uint8_t>(65536)), "16-bit length");
}

TEST(HexBytes, FormatsUpperCasePairsJoinedByBlanks) {
    EXPECT_EQ(hexBytes(bytesFromHex("22 21 A9 00")), "22 21 A9 00");
    EXPECT_EQ(hexBytes(std::vector<std::uint8_t>{0x0f, 0xff, 0x5a}), "0F FF 5A");
    EXPECT_EQ(hexBytes({}), "");
}
