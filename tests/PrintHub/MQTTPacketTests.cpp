/*
 * Checks MQTT packets byte by byte, both as read from a broker and as written for it. Reading
 * works on a buffer that grows as data arrives: next() cuts one whole packet from the front, waits
 * while it is incomplete, or reports it as malformed, and read() does the same in place and says
 * how many bytes it used. On the writing side, encode() puts the type byte and length before a
 * body, and the client's packets are compared with exact bytes. A closing test feeds random input
 * to next().
 */
#include "PrintHub/MQTTPacket.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillop;
namespace P = quillop::MQTTPacket;

namespace {

using Read = std::variant<P::Incomplete, P::Inbound, P::Malformed>;

struct ReadCase {
    HubBytes bytes;
    Read expected;
    // Bytes left in the buffer afterwards.
    std::size_t left;
};

// The second byte gives the body's length. In a publish, 0x30 has no packet id, while 0x32 has its
// QoS bit set, so an id follows the topic: 00 0A is 10. A topic byte that isn't UTF-8 becomes the
// replacement character. A packet with a bad body is removed, but a length running past four bytes
// leaves all 6 bytes, as its end is unknown.
TEST(MQTTPacket, ReadsTheBrokersPackets) {
    const ReadCase cases[] = {
        {{0x20, 0x02, 0x00, 0x00}, P::Inbound(P::Connack{0}), 0},
        {{0x20, 0x02, 0x01, 0x05}, P::Inbound(P::Connack{5}), 0},
        {{0x20, 0x03, 0x00, 0x00, 0x00}, P::Malformed{}, 0},
        {{0x90, 0x03, 0x00, 0x01, 0x00}, P::Inbound(P::Suback{1, {0}}), 0},
        {{0x90, 0x03, 0x00, 0x01, 0x80}, P::Inbound(P::Suback{1, {0x80}}), 0},
        {{0x90, 0x04, 0x01, 0x02, 0x01, 0x80}, P::Inbound(P::Suback{0x0102, {1, 0x80}}), 0},
        {{0x90, 0x02, 0x00, 0x01}, P::Malformed{}, 0},
        {{0x30, 0x05, 0x00, 0x01, 'a', 'h', 'i'}, P::Inbound(P::Publish{"a", std::nullopt}), 0},
        {{0x32, 0x07, 0x00, 0x01, 'a', 0x00, 0x0A, 'h', 'i'}, P::Inbound(P::Publish{"a", 10}), 0},
        {{0x36, 0x05, 0x00, 0x01, 'a', 0x00, 0x0B}, P::Inbound(P::Publish{"a", 11}), 0},
        {{0x32, 0x03, 0x00, 0x01, 'a'}, P::Malformed{}, 0},
        {{0x30, 0x01, 0x00}, P::Malformed{}, 0},
        {{0x30, 0x03, 0x00, 0x01, 0xFF}, P::Inbound(P::Publish{"\xEF\xBF\xBD", std::nullopt}), 0},
        {{0xD0, 0x00}, P::Inbound(P::PingResponse{}), 0},
        {{0xB0, 0x02, 0x00, 0x01}, P::Inbound(P::Other{11}), 0},
        {{0x20}, P::Incomplete{}, 1},
        {{0x30, 0x80}, P::Incomplete{}, 2},
        {{0x30, 0x80, 0x80}, P::Incomplete{}, 3},
        {{0x30, 0x05, 0x00, 0x01, 0x61}, P::Incomplete{}, 5},
        {{0x30, 0x80, 0x80, 0x80, 0x80, 0x01}, P::Malformed{}, 6},
        {{0xD0, 0x00, 0x20, 0x02}, P::Inbound(P::PingResponse{}), 2},
    };
    for (const auto& c : cases) {
        // A copy, because next() removes bytes and the table is const.
        HubBytes buffer = c.bytes;
        EXPECT_EQ(P::next(buffer), c.expected) << "case " << (&c - cases);
        EXPECT_EQ(buffer.size(), c.left) << "case " << (&c - cases);
    }
}

TEST(MQTTPacket, CutsOnePacketAtATime) {
    // The third packet announces three body bytes but has one. It must stay in the buffer
    // untouched until the two added below complete it.
    HubBytes buffer{0x20, 0x02, 0x00, 0x00, 0xD0, 0x00, 0x90, 0x03, 0x00};
    EXPECT_EQ(P::next(buffer), Read(P::Inbound(P::Connack{0})));
    EXPECT_EQ(P::next(buffer), Read(P::Inbound(P::PingResponse{})));
    EXPECT_EQ(P::next(buffer), Read(P::Incomplete{}));
    EXPECT_EQ(buffer, (HubBytes{0x90, 0x03, 0x00}));
    buffer.insert(buffer.end(), {0x01, 0x00});
    EXPECT_EQ(P::next(buffer), Read(P::Inbound(P::Suback{1, {0}})));
    EXPECT_TRUE(buffer.empty());
}

TEST(MQTTPacket, ReadsInPlaceAndSaysHowMuchItUsed) {
    const HubBytes bytes{0x20, 0x02, 0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x30, 0x80};
    // Starts at a value no call here should give, so a result that was never written would be
    // noticed.
    std::size_t used = 99;
    EXPECT_EQ(P::read(bytes, used), Read(P::Inbound(P::Connack{0})));
    EXPECT_EQ(used, 4u);
    // A body that breaks its rule is used up; a length that runs on is not.
    EXPECT_EQ(P::read(std::span(bytes).subspan(4), used), Read(P::Malformed{}));
    EXPECT_EQ(used, 5u);
    // Offset 9 is past the 4 and 5 bytes used so far. The length byte 0x80 says another follows,
    // so nothing can be used yet.
    EXPECT_EQ(P::read(std::span(bytes).subspan(9), used), Read(P::Incomplete{}));
    EXPECT_EQ(used, 0u);
    const HubBytes runsOn{0x30, 0x80, 0x80, 0x80, 0x80, 0x01};
    EXPECT_EQ(P::read(runsOn, used), Read(P::Malformed{}));
    EXPECT_EQ(used, 0u);
}

TEST(MQTTPacket, EncodesRemainingLengthsAndTheClientsPackets) {
    // A length holds seven bits per byte, lowest first, with the top bit set when more follow. 321
    // is 65 + 2 * 128, so it becomes 0xC1 (65 with the top bit) and 0x02.
    const std::pair<std::size_t, HubBytes> lengths[] = {{0, {0x00}},
                                                        {127, {0x7F}},
                                                        {128, {0x80, 0x01}},
                                                        {200, {0xC8, 0x01}},
                                                        {321, {0xC1, 0x02}},
                                                        {16384, {0x80, 0x80, 0x01}},
                                                        {2097152, {0x80, 0x80, 0x80, 0x01}}};
    for (const auto& [n, encoded] : lengths) {
        HubBytes packet = P::encode(0x30, HubBytes(n, 0));
        EXPECT_EQ(HubBytes(packet.begin() + 1, packet.begin() + 1 + std::ptrdiff_t(encoded.size())), encoded) << n;
        // Cutting the packet again checks that the reader understands the writer's length.
        auto cut = P::take(packet);
        ASSERT_TRUE(std::holds_alternative<P::Cut>(cut)) << n;
        EXPECT_EQ(std::get<P::Cut>(cut).body.size(), n);
    }
    EXPECT_EQ(P::encode(0x40, HubBytes{0x00, 0x0A}), (HubBytes{0x40, 0x02, 0x00, 0x0A}));
    EXPECT_EQ(P::puback(10), (HubBytes{0x40, 0x02, 0x00, 0x0A}));
    EXPECT_EQ(P::pingRequest(), (HubBytes{0xC0, 0x00}));
    EXPECT_EQ(P::disconnect(), (HubBytes{0xE0, 0x00}));
    // The length 8 is two bytes of packet id, two of topic length, three of topic and one for the
    // requested QoS of 1.
    EXPECT_EQ(P::subscribe("t/x"), (HubBytes{0x82, 0x08, 0x00, 0x01, 0x00, 0x03, 't', '/', 'x', 0x01}));

    const std::string id = "quillop-mac-0123456789ab";
    auto connect = P::connect(60, id, "u", "p");
    ASSERT_TRUE(connect);
    // The sizes 14 and 6 are needed because the texts contain zero bytes, which would otherwise
    // end them early. 0x2A is 42: a header of 10, 2 + 24 for the id, and 3 each for user and
    // password. 0x3C is the keep-alive of 60.
    const std::string wire =
        std::string("\x10\x2A\x00\x04MQTT\x04\xC2\x00\x3C\x00\x18", 14) + id + std::string("\x00\x01u\x00\x01p", 6);
    const HubBytes expected(wire.begin(), wire.end());
    EXPECT_EQ(*connect, expected);

    // The keep-alive is clamped to what two bytes hold.
    EXPECT_EQ((*P::connect(-5, "i", "u", "p"))[10], 0x00);
    // Bytes 10 and 11 hold the keep-alive, high byte first; 100000 is cut to 65535, which is FF
    // FF.
    EXPECT_EQ((*P::connect(100000, "i", "u", "p"))[10], 0xFF);
    EXPECT_EQ((*P::connect(100000, "i", "u", "p"))[11], 0xFF);
    // A text longer than an MQTT string can hold cannot be sent.
    EXPECT_FALSE(P::connect(60, id, "u", std::string(65536, 'p')));
    // Two length bytes count up to 65535, so that size still fits and one more doesn't.
    EXPECT_FALSE(P::subscribe(std::string(65536, 't')));
    EXPECT_TRUE(P::subscribe(std::string(65535, 't')));
}

// Random bytes in random splits: every call either waits, cuts a packet from the front or reports
// malformed, and never reads past the buffer.
TEST(MQTTPacket, SurvivesRandomInput) {
    // The fixed seed makes a failure repeat with the same bytes.
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        HubBytes buffer(random() % 24);
        for (auto& byte : buffer) byte = std::uint8_t(random());
        // Bias the first byte towards the packet types that have rules.
        if (!buffer.empty() && random() % 2) buffer[0] = std::uint8_t(((random() % 2 ? 0x20 : 0x30) | (random() % 8)));
        // The second byte is the length; keeping it below 24 lets more packets be complete in so
        // short a buffer.
        if (buffer.size() > 1 && random() % 2) buffer[1] = std::uint8_t(random() % 24);
        // At most 23 bytes with at least two per packet gives 11 packets, so 30 steps are ample
        // and still end the loop if nothing is consumed.
        for (int step = 0; step < 30 && !buffer.empty(); ++step) {
            const std::size_t before = buffer.size();
            auto result = P::next(buffer);
            if (std::holds_alternative<P::Inbound>(result)) {
                // The smallest packet is a type byte and a zero length, so each one cut takes at
                // least two bytes.
                ASSERT_LE(buffer.size() + 2, before);
                continue;
            }
            if (std::holds_alternative<P::Incomplete>(result)) {
                // Incomplete must not use up anything, since the rest of the packet may still
                // arrive.
                ASSERT_EQ(buffer.size(), before);
            }
            break;
        }
    }
}

} // namespace
