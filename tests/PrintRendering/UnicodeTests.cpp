#include "PrintRendering/Unicode.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

TEST(Unicode, LinesBreakAtEveryNewlineCharacterAndKeepEmptyOnes) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(unicode::lines(""), V{""});
    EXPECT_EQ(unicode::lines("\n\n"), (V{"", "", ""}));
    EXPECT_EQ(unicode::lines("a\r\nb\rc\vd\fe"), (V{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(unicode::lines("a\u0085b\u2028c\u2029d"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(unicode::lines("a\r\r\nb"), (V{"a", "", "b"}));
}

TEST(Unicode, CharactersAreGraphemeClusters) {
    using V = std::vector<std::string>;
    EXPECT_EQ(unicode::characters("ab"), (V{"a", "b"}));
    EXPECT_EQ(unicode::characters("e\u0301x"), (V{"e\u0301", "x"}));
    EXPECT_EQ(unicode::characters("\r\n!"), (V{"\r\n", "!"}));
    EXPECT_EQ(unicode::characters("\U0001F44D\U0001F3FD."), (V{"\U0001F44D\U0001F3FD", "."}));
}

TEST(Unicode, FirstScalarAndComposition) {
    EXPECT_EQ(unicode::firstScalar("e\u0301"), U'e');
    EXPECT_EQ(unicode::firstScalar("\u2022"), U'\u2022');
    EXPECT_EQ(unicode::firstScalar("\xC0\x80"), U'\uFFFD'); // overlong
    EXPECT_EQ(unicode::firstScalar(""), U'\uFFFD');
    EXPECT_EQ(unicode::composed("e\u0301"), "\u00E9");
    std::string s;
    for (char32_t c : unicode::scalars("a\u00E9\U0001F600")) unicode::appendScalar(s, c);
    EXPECT_EQ(s, "a\u00E9\U0001F600");
}

TEST(Unicode, Properties) {
    for (char32_t c : {U' ', U'\t', U'\n', U'\u00A0', U'\u3000', U'\u2029'})
        EXPECT_TRUE(unicode::isWhitespace(c)) << std::uint32_t(c);
    EXPECT_FALSE(unicode::isWhitespace(U'\u200B'));
    EXPECT_TRUE(unicode::isSpaceSeparator(U'\u00A0'));
    EXPECT_FALSE(unicode::isSpaceSeparator(U'\t'));
    EXPECT_TRUE(unicode::isLetterOrNumber(U'\u00E9'));
    EXPECT_TRUE(unicode::isLetterOrNumber(U'7'));
    EXPECT_FALSE(unicode::isLetterOrNumber(U'_'));
    for (char32_t c : {U'*', U'_', U'#', U'+', U'$', U'~'})
        EXPECT_TRUE(unicode::isPunctuationOrSymbol(c)) << std::uint32_t(c);
    EXPECT_FALSE(unicode::isPunctuationOrSymbol(U'a'));
}

} // namespace
