#include "PrintRendering/CharacterStarts.h"
#include "PrintRendering/Unicode.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <random>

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

// The characters as one boundary finder over the whole text sees them.
std::vector<std::string> wholeTextCharacters(const std::string& text) {
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    std::vector<std::string> out;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        out.push_back(whole.mid(start, end - start).toStdString());
        start = end;
    }
    return out;
}

std::vector<std::string> startsCharacters(const std::string& text) {
    const unicode::CharacterStarts starts(text);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < starts.end(); at = starts.next(at)) out.emplace_back(starts.character(at));
    // Walking back finds the same starts.
    std::size_t count = 0;
    for (std::size_t at = starts.end(); at > 0; at = starts.previous(at)) ++count;
    EXPECT_EQ(count, out.size());
    return out;
}

// A long text is segmented a piece at a time, without a string per character, into the same characters as one
// pass over the whole: clusters of every kind, at and across the places where the pieces meet, and a single
// character longer than a piece.
TEST(Unicode, CharacterStartsAreTheWholeTextsCharacters) {
    const char* atoms[] = {"a",
                           " ",
                           "*",
                           "e\u0301",
                           "\r\n",
                           "\r",
                           "\n",
                           "\U0001F44D\U0001F3FD",
                           "\U0001F1EB\U0001F1F7",
                           "\U0001F1E9",
                           "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                           "\u1100\u1161\u11A8",
                           "\u0600a",
                           "\u00E9",
                           "\u0301",
                           "\u200D",
                           "\u4E2D"};
    std::mt19937 rng(7);
    std::string mixed;
    while (mixed.size() < 300'000) mixed += atoms[rng() % std::size(atoms)];
    std::string longCluster = "ab e";
    for (int i = 0; i < 70'000; ++i) longCluster += "\u0301";
    longCluster += " cd";
    const std::string texts[] = {
        mixed,
        longCluster,
        std::string(65'535, 'a') + "\r\n" + "\u00E9",
        std::string(65'534, 'a') + "e\u0301\u0301" + "\U0001F1EB\U0001F1F7\U0001F1E9" + std::string(70'000, 'b'),
        "",
        "\u00E9",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(startsCharacters(text), wholeTextCharacters(text)) << text.size() << " bytes";
        EXPECT_EQ(unicode::characters(text), wholeTextCharacters(text)) << text.size() << " bytes";
    }
    // With an Indic or Thai letter in it, Qt's finder breaks characters outside the Basic Multilingual Plane
    // into the halves of their UTF-16 pairs: a character still never starts inside a scalar.
    for (const std::string text : {"\U0001F44D\U0001F3FD \u0915\u094D\u0937", "\U0001F600\u0E01\u0E34\u0E48"}) {
        const std::vector<std::string> characters = startsCharacters(text);
        for (const std::string& c : characters) EXPECT_EQ(unicode::repaired(c), c);
        EXPECT_EQ(characters.back(), text.substr(text.size() - 9)) << "the cluster stays whole";
    }
}

TEST(Unicode, CharacterStartsFindWholeCharacters) {
    const std::string text = "a*\u0301b**c\r\n*";
    const unicode::CharacterStarts starts(text);
    // "*" with a mark on it is another character.
    EXPECT_FALSE(starts.is(1, '*'));
    EXPECT_TRUE(starts.is(5, '*'));
    EXPECT_FALSE(starts.isStart(2));
    EXPECT_EQ(starts.find('*', 0, text.size()), 5u);
    EXPECT_EQ(starts.find('*', 7, text.size()), text.size() - 1);
    EXPECT_EQ(starts.find('\r', 0, text.size()), text.size()) << "CR LF is one character";
    EXPECT_EQ(starts.character(8), "\r\n");
    EXPECT_EQ(starts.firstScalar(1), U'*');
    // Invalid bytes read as U+FFFD, each sequence as Qt reads it.
    EXPECT_EQ(unicode::repaired("a\xFF"
                                "b\xC3"),
              "a\uFFFD"
              "b\uFFFD");
    EXPECT_EQ(unicode::repaired("ok \u00E9"), "ok \u00E9");
}

} // namespace
