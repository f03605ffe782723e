/*
 * Holds the built-in pattern palette and the sticker catalogue to fixed values. Saved pictures
 * refer to patterns by index and to stickers by raw name, so a change in order or spelling would
 * alter how such records load. The checks go from counts over the whole table to a few entries in
 * full, and end with the JSON form of a sticker kind.
 */
#include "Paint/DefaultPatterns.h"
#include "Paint/StickerKind.h"

#include <gtest/gtest.h>

#include <bit>

using namespace quillop;

TEST(DefaultPatterns, ThirtyEightPatternsWithTheirInkCounts) {
    constexpr std::array<int, 38> ink{64, 56, 48, 32, 48, 32, 48, 16, 24, 8, 28, 22, 1,  6, 15, 30, 16, 14, 33,
                                      0,  4,  8,  16, 16, 32, 16, 16, 8,  8, 15, 13, 14, 6, 13, 18, 20, 38, 16};
    const auto& patterns = defaultPatterns();
    ASSERT_EQ(patterns.size(), 38u);
    for (std::size_t i = 0; i < ink.size(); ++i) {
        int n = 0;
        // Adds the set bits of the eight rows, giving 64 for solid ink and 0 for paper. The count
        // says nothing about where the dots lie, so some patterns are also compared dot by dot or
        // byte by byte below.
        for (std::uint8_t row : patterns[i].rows) n += std::popcount(row);
        EXPECT_EQ(n, ink[i]) << "pattern " << i;
    }
    EXPECT_EQ(patterns[0], Pattern::black());
    EXPECT_EQ(patterns[19], Pattern::white());
    EXPECT_EQ(patterns[8], Pattern({0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D}));
    EXPECT_EQ(patterns[37], Pattern({0x00, 0x08, 0x14, 0x2A, 0x55, 0x2A, 0x14, 0x08}));
    EXPECT_TRUE(patterns[3].isInk(0, 0));
    EXPECT_FALSE(patterns[3].isInk(1, 0));
    // Pattern 5 inks the even columns, 4 dots in 8 rows or 32 in all; pattern 12 has only its
    // corner dot. Both agree with the counts above.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(patterns[5].isInk(x, y), x % 2 == 0);
            EXPECT_EQ(patterns[12].isInk(x, y), x == 0 && y == 0);
        }
}

TEST(StickerCatalogue, KindsAndRawValues) {
    const auto kinds = allStickerKinds();
    ASSERT_EQ(kinds.size(), 16u);
    EXPECT_EQ(kinds.front(), StickerKind::bubble);
    EXPECT_EQ(kinds.back(), StickerKind::bolt);
    EXPECT_EQ(stickerKindFromRaw("bolt"), StickerKind::bolt);
    // The match is exact: a capital, a trailing space or an empty text gives no kind.
    for (const char* other : {"Bolt", "", "Lightning bolt", "bolt "})
        EXPECT_EQ(stickerKindFromRaw(other), std::nullopt);
    // This also proves the raw values distinct, since two kinds sharing one could not both come
    // back.
    for (StickerKind kind : kinds) EXPECT_EQ(stickerKindFromRaw(rawValue(kind)), kind);
}

TEST(StickerCatalogue, Entries) {
    const StickerSpec urgent = stickerSpec(StickerKind::urgent);
    EXPECT_EQ(urgent.name, "Stamp: urgent");
    EXPECT_EQ(urgent.size, 64);
    EXPECT_EQ(urgent.fill, std::nullopt);
    ASSERT_TRUE(urgent.words);
    EXPECT_EQ(urgent.words->box, (std::array<std::int64_t, 4>{15, 20, 65, 44}));
    EXPECT_EQ(urgent.words->text, "URGENT");
    EXPECT_EQ(urgent.words->angle, 0.1);
    EXPECT_EQ(stickerSpec(StickerKind::approved).words->angle, -0.13);
    EXPECT_EQ(stickerSpec(StickerKind::star).name, "Star and sparkles");
    EXPECT_EQ(stickerSpec(StickerKind::seal).fill, Pattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}));
    EXPECT_EQ(stickerSpec(StickerKind::pin).fill, Pattern::black());
    EXPECT_EQ(stickerSpec(StickerKind::burst).words->text, "POW!");

    int withWords = 0;
    // The start values must lie outside the range of real sizes, or the first comparison would not
    // record a kind.
    std::int64_t smallest = 1000, largest = 0;
    StickerKind smallestKind{}, largestKind{};
    // The comparison with urgent below relies on the order in which the kinds are declared, so a
    // new kind must be placed on the right side of it.
    for (StickerKind kind : allStickerKinds()) {
        const StickerSpec s = stickerSpec(kind);
        EXPECT_FALSE(s.name.empty());
        // Words for bubble to urgent, none for star to bolt.
        EXPECT_EQ(s.words.has_value(), kind <= StickerKind::urgent) << rawValue(kind);
        withWords += s.words.has_value();
        // Only the two stamps have no fill, and only they slant.
        const bool stamp = kind == StickerKind::approved || kind == StickerKind::urgent;
        EXPECT_EQ(!s.fill.has_value(), stamp) << rawValue(kind);
        if (s.words) {
            EXPECT_EQ(s.words->angle.has_value(), stamp) << rawValue(kind);
        }
        // The strict comparison keeps the first kind among equal sizes.
        if (s.size < smallest) smallest = s.size, smallestKind = kind;
        if (s.size > largest) largest = s.size, largestKind = kind;
    }
    EXPECT_EQ(withWords, 10);
    EXPECT_EQ(smallestKind, StickerKind::pin);
    EXPECT_EQ(largestKind, StickerKind::banner);
}

TEST(StickerCatalogue, CodedAsItsRawValue) {
    EXPECT_EQ(encoded(StickerKind::approved), QJsonValue("approved"));
    EXPECT_EQ(std::get<StickerKind>(decodeStickerKind(QJsonValue("tape"))), StickerKind::tape);
    // The path handed in must come back in the error, so that a fault deep in a record can be
    // located.
    const auto bad = decodeStickerKind(QJsonValue("Tape"), {"stickers", "0", "kind"});
    ASSERT_TRUE(std::holds_alternative<DecodingError>(bad));
    EXPECT_EQ(std::get<DecodingError>(bad).kind, DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(std::get<DecodingError>(bad).codingPath, (CodingPath{"stickers", "0", "kind"}));
    // A number has the wrong JSON type, whereas an unknown name has the right type and a bad
    // value; the two are reported as different kinds of error.
    EXPECT_EQ(std::get<DecodingError>(decodeStickerKind(QJsonValue(3))).kind, DecodingError::Kind::typeMismatch);
}
