/*
 * Checks a row of 384 dots packed into 48 bytes, built either from a predicate over dot positions
 * or from ready-made bytes. Both ways are read back through the same bytes and blank test.
 */
#include "PrinterProtocol/Scanline.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillop;

TEST(Scanline, DotPredicateSetsBitsLeastSignificantFirst) {
    struct Case {
        int dot;
        int byte;
        std::uint8_t value;
    };
    // Dot x lands in byte x / 8 at bit x % 8, counted from the lowest: dot 383 gives byte 47, bit
    // 7, so 0x80. The cases cover both edges of a byte and of the row.
    for (Case c : {Case{0, 0, 0x01}, Case{7, 0, 0x80}, Case{8, 1, 0x01}, Case{383, 47, 0x80}}) {
        Scanline row([&](int x) { return x == c.dot; });
        for (int i = 0; i < Scanline::byteCount; ++i)
            EXPECT_EQ(row.bytes()[i], i == c.byte ? c.value : 0) << "dot " << c.dot << " byte " << i;
        EXPECT_TRUE(row.dot(c.dot));
        EXPECT_FALSE(row.isBlank());
    }
}

TEST(Scanline, PredicateIsAskedOncePerDotInOrder) {
    std::vector<int> asked;
    Scanline row([&](int x) {
        asked.push_back(x);
        return false;
    });
    // The size check rules out repeated calls, and must pass before the loop indexes the list.
    ASSERT_EQ(asked.size(), 384u);
    for (int x = 0; x < 384; ++x) EXPECT_EQ(asked[x], x);
}

TEST(Scanline, FromBytesTakesExactly48) {
    EXPECT_FALSE(Scanline::fromBytes(std::vector<std::uint8_t>(47)).has_value());
    EXPECT_FALSE(Scanline::fromBytes(std::vector<std::uint8_t>(49)).has_value());
    auto zero = Scanline::fromBytes(std::vector<std::uint8_t>(48));
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(*zero, Scanline::blank());
    EXPECT_TRUE(zero->isBlank());
    std::vector<std::uint8_t> bytes(48);
    bytes[5] = 0xA5;
    auto row = Scanline::fromBytes(bytes);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->bytes()[5], 0xA5);
    EXPECT_NE(*row, Scanline::blank());
}
