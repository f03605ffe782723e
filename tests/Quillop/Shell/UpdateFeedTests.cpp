/*
 * Checks the two parsers that take text from outside, one for version numbers and one for the
 * update feed's JSON answer, with no network or clock. Both give back a result that is false when
 * the input is refused, so each test looks at that before it reads the contents. The version tests
 * fix how two versions are ordered and how long their text may be, and the offer tests fix which
 * answers count as an offer.
 */
#include "Quillop/Shell/UpdateFeed.h"
#include "Quillop/Shell/UpdateVersion.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

TEST(UpdateVersion, ComparesPartByPartWithMissingPartsAsZero) {
    struct Case {
        const char* left;
        const char* right;
        int order;
    };
    // "1.10" against "1.9" shows that parts compare as numbers: as text, "1.10" would come first.
    for (const auto& [left, right, order] : std::initializer_list<Case>{
             {"1.4", "1.4", 0},
             {"1.4", "1.4.0", 0},
             {"1.4.0.0", "1.4", 0},
             {"1.10", "1.9", 1},
             {"1.4", "1.4.1", -1},
             {"2", "1.99.99", 1},
             {"0.1.0", "0.1", 0},
             {"01.4", "1.4", 0},
             {"999999999.0", "999999998.9", 1},
         }) {
        const auto a = UpdateVersion::parse(left);
        const auto b = UpdateVersion::parse(right);
        ASSERT_TRUE(a && b) << left << " " << right;
        EXPECT_EQ(a->compare(*b), order) << left << " against " << right;
        // Swapping the sides must flip the sign exactly, so the result is -1, 0 or 1.
        EXPECT_EQ(b->compare(*a), -order) << right << " against " << left;
    }
}

TEST(UpdateVersion, AnythingButDottedWholeNumbersIsNoVersion) {
    // The limits are nine digits a part and eight parts: ten digits or a ninth part is refused,
    // and the two accepted texts below sit right at the limits.
    for (const char* text : {"", ".", "1.", ".1", "1..4", "1.4b", "v1.4", "-1.4", "+1", "1 .4", "1.4 ", "١.٤",
                             "1234567890", "1.2.3.4.5.6.7.8.9", "0x10"})
        EXPECT_FALSE(UpdateVersion::parse(text)) << '"' << text << '"';
    EXPECT_TRUE(UpdateVersion::parse("1.2.3.4.5.6.7.8"));
    EXPECT_TRUE(UpdateVersion::parse("123456789"));
}

TEST(UpdateFeed, OnlyAVersionAndAnHttpsPageMakeAnOffer) {
    const auto offer =
        UpdateOffer::parse(R"({"version": "1.5", "url": "https://quillop.example/download", "notes": 3})");
    ASSERT_TRUE(offer);
    // The "notes" key, a number here, is ignored.
    EXPECT_EQ(*offer, (UpdateOffer{"1.5", "https://quillop.example/download"}));

    for (const char* answer : {
             "",
             "not json",
             "[]",
             R"("1.5")",
             R"({"version": "1.5"})",
             R"({"url": "https://quillop.example/"})",
             R"({"version": 1.5, "url": "https://quillop.example/"})",
             R"({"version": "1.5 beta", "url": "https://quillop.example/"})",
             R"({"version": "1.5", "url": "http://quillop.example/"})",
             R"({"version": "1.5", "url": "file:///usr/bin/quillop"})",
             R"x({"version": "1.5", "url": "javascript:alert(1)"})x",
             R"({"version": "1.5", "url": "https:///no-host"})",
             R"({"version": "1.5", "url": ["https://quillop.example/"]})",
         })
        EXPECT_FALSE(UpdateOffer::parse(answer)) << answer;

    // A valid object past the limit is refused unread.
    QByteArray padded = R"({"version": "1.5", "url": "https://quillop.example/", "pad": ")";
    // The padding alone fills the limit, so the JSON around it takes the whole past it.
    padded += QByteArray(UpdateOffer::maximumBytes, 'x') + "\"}";
    EXPECT_FALSE(UpdateOffer::parse(padded));
}

} // namespace
} // namespace quillop
