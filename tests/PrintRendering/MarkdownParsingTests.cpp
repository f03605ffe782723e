/*
 * Checks how Markdown text becomes blocks, styled spans and a title. Block tests parse a text,
 * flatten the resulting variants with describe into one line per block and compare strings, so a
 * failure reads as a text difference. Span tests compare by value and rely on PrintTo for readable
 * failures. The rest covers titles, very long lines, Style as a set and equality of documents.
 */
#include "PrintRendering/MarkdownDocument.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace quillop {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of the
// span's class. The int cast prints a number even if the raw value's type is character-sized.
void PrintTo(const MarkdownDocument::Span& span, std::ostream* os) {
    *os << "[" << span.text << "|" << int(span.style.rawValue) << "]";
}
} // namespace quillop

namespace {

using Doc = MarkdownDocument;
using Style = Doc::Style;
using Spans = std::vector<Doc::Span>;
using Blocks = std::vector<Doc::Block>;

// The tests below pin raw values: strong is 1, emphasis is 2, and strong with code is 9, so
// renumbering a style breaks them.
const Style strong = Style::strong();
const Style emphasis = Style::emphasis();
const Style strike = Style::strikethrough();
const Style code = Style::code();

Spans plain(const char* text) {
    return {{text, {}}};
}

// Ends every block with a newline. A block without spans leaves just its name, as in heading1, and
// an empty document gives an empty string.
std::string describe(const Blocks& blocks) {
    std::string out;
    for (const auto& b : blocks) {
        const auto spansText = [](const Spans& spans) {
            std::string s;
            for (const auto& span : spans) s += "[" + span.text + "|" + std::to_string(span.style.rawValue) + "]";
            return s;
        };
        // The branches are independent, so a block type that matches none of them still compiles
        // and shows up as an empty line.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Doc::Heading>)
                    out += "heading" + std::to_string(v.level) + spansText(v.spans);
                if constexpr (std::is_same_v<T, Doc::Line>) out += "line" + spansText(v.spans);
                if constexpr (std::is_same_v<T, Doc::ListItem>) {
                    out += "item" + std::to_string(v.depth);
                    // get_if is null unless the marker holds that type. The bar tells spans from
                    // boxes: item0[x] is a ticked item without text, while item0*[x|0] is a bullet
                    // whose text is x.
                    if (auto* n = std::get_if<Doc::Number>(&v.marker)) out += "#" + std::to_string(n->value);
                    if (auto* c = std::get_if<Doc::Checkbox>(&v.marker)) out += c->checked ? "[x]" : "[ ]";
                    if (std::holds_alternative<Doc::Bullet>(v.marker)) out += "*";
                    out += spansText(v.spans);
                }
                if constexpr (std::is_same_v<T, Doc::Quote>) out += "quote" + spansText(v.spans);
                if constexpr (std::is_same_v<T, Doc::Code>) out += "code<" + v.text + ">";
                if constexpr (std::is_same_v<T, Doc::Rule>) out += "rule";
                if constexpr (std::is_same_v<T, Doc::Gap>) out += "gap";
            },
            b);
        out += "\n";
    }
    return out;
}

TEST(MarkdownParsing, Blocks) {
    struct Case {
        const char* text;
        const char* blocks;
    };
    // Four to six number signs are cut to level 3, while seven make a plain line. Closing signs go
    // even without a space before them, so "# C#" reads C. Rules allow spaces between their marks
    // but not tabs. Numbers take up to nine digits, a box replaces the bullet or number before it,
    // and an unclosed fence runs to the end of the text.
    const Case cases[] = {
        {"", ""},
        {"\n\n", ""},
        {"a\n\n\nb", "line[a|0]\ngap\nline[b|0]\n"},
        {"\n  \na\n\t\n", "line[a|0]\n"},
        {"a\r\nb\u2028c", "line[a|0]\nline[b|0]\nline[c|0]\n"},
        // Headings.
        {"# Title #", "heading1[Title|0]\n"},
        {"## Two", "heading2[Two|0]\n"},
        {"#### x", "heading3[x|0]\n"},
        {"###### x", "heading3[x|0]\n"},
        {"####### x", "line[####### x|0]\n"},
        {"#x", "line[#x|0]\n"},
        {"#", "heading1\n"},
        {"# C#", "heading1[C|0]\n"},
        {"   ##   spaced  ##  ", "heading2[spaced|0]\n"},
        // Rules and bullets.
        {"- - -", "rule\n"},
        {"***", "rule\n"},
        {"_ _ _ _", "rule\n"},
        {"-*-", "line[-*-|0]\n"},
        {"- - x", "item0*[- x|0]\n"},
        {"-\t-\t-", "line[-\t-\t-|0]\n"},
        {"- x", "item0*[x|0]\n"},
        {"-", "item0*\n"},
        {"+ plus", "item0*[plus|0]\n"},
        {"*emphasis*", "line[emphasis|2]\n"},
        {"**strong**", "line[strong|1]\n"},
        // Numbers.
        {"1. a\n2) b", "item0#1[a|0]\nitem0#2[b|0]\n"},
        {"1234567890. x", "line[1234567890. x|0]\n"},
        {"123456789. x", "item0#123456789[x|0]\n"},
        {"3.x", "line[3.x|0]\n"},
        {"007. x", "item0#7[x|0]\n"},
        {"1.5 kg", "line[1.5 kg|0]\n"},
        // Checkboxes.
        {"- [x] milk", "item0[x][milk|0]\n"},
        {"- [X] milk", "item0[x][milk|0]\n"},
        {"- [ ] milk", "item0[ ][milk|0]\n"},
        {"[ ] milk", "item0[ ][milk|0]\n"},
        {"3. [x]   done", "item0[x][done|0]\n"},
        {"- [x]milk", "item0*[[x]milk|0]\n"},
        {"- [x]", "item0[x]\n"},
        {"- [y] z", "item0*[[y] z|0]\n"},
        // Quotes.
        {">> deep", "quote[deep|0]\n"},
        {">  two spaces", "quote[ two spaces|0]\n"},
        {">", "quote\n"},
        // Code fences.
        {"```notes\n  let x = 1\t\n```", "code<  let x = 1>\n"},
        {"```\n~~~\n\n  ```", "code<~~~>\ncode<>\n"},
        {"~~~\n# not a heading", "code<# not a heading>\n"},
        {"a\n```\n", "line[a|0]\ncode<>\n"},
        // Composition: a decomposed accent becomes one character.
        {"caf"
         "e\u0301",
         "line[caf\u00E9|0]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(Doc(c.text).blocks), c.blocks) << c.text;
}

TEST(MarkdownParsing, ListDepths) {
    struct Case {
        const char* text;
        const char* blocks;
    };
    // Depth follows the indents seen so far, not a fixed number of spaces. With indents 0, 4 and
    // 2, the last is deeper than 0 but shallower than 4, so it lands on depth 1. Depth stops at 4,
    // which is why item 5 shares the level of item 4.
    const Case cases[] = {
        {"- b\n  - a", "item0*[b|0]\nitem1*[a|0]\n"},
        {"- b\n\t- a", "item0*[b|0]\nitem1*[a|0]\n"},
        {"- 0\n - 1\n  - 2\n   - 3\n    - 4\n     - 5\n  - back",
         "item0*[0|0]\nitem1*[1|0]\nitem2*[2|0]\nitem3*[3|0]\nitem4*[4|0]\nitem4*[5|0]\nitem2*[back|0]\n"},
        // Between two levels: a new level below the shallower one.
        {"- a\n    - b\n  - c", "item0*[a|0]\nitem1*[b|0]\nitem1*[c|0]\n"},
        // A blank line keeps the nesting; any other block starts a new list.
        {"- a\n  - b\n\n  - c", "item0*[a|0]\nitem1*[b|0]\ngap\nitem1*[c|0]\n"},
        {"- a\n  - b\n# H\n  - c", "item0*[a|0]\nitem1*[b|0]\nheading1[H|0]\nitem0*[c|0]\n"},
        {"  - a\n- b\n  [ ] c", "item0*[a|0]\nitem0*[b|0]\nitem1[ ][c|0]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(Doc(c.text).blocks), c.blocks) << c.text;
}

TEST(MarkdownParsing, Spans) {
    struct Case {
        const char* text;
        Spans spans;
    };
    // A pair of asterisks may be closed by a pair of underscores, as in the second case. Unclosed
    // markers stay as text, underscores inside a word do not open emphasis, and a link's label is
    // kept literally, markers included. Nested styles combine: b within strong text carries both.
    const Case cases[] = {
        {"**a** **b", {{"a", strong}, {" **b", {}}}},
        {"**a__ b**", {{"a", strong}, {" b**", {}}}},
        {"snake_case_name", plain("snake_case_name")},
        {"_a_", {{"a", emphasis}}},
        {"\\*not emphasis\\*", plain("*not emphasis*")},
        {"\\a", plain("\\a")},
        {"see [the docs](x) now", plain("see the docs now")},
        {"![logo](x)", plain("logo")},
        {"[a]b", plain("[a]b")},
        {"[*a*](x)", plain("*a*")},
        {"`**x**`", {{"**x**", code}}},
        {"**`x`**", {{"x", Style{strong, code}}}},
        {"``", plain("``")},
        {"`a``b`", {{"a", code}, {"b", code}}},
        {"2 * 3", plain("2 * 3")},
        {"~~gone~~ kept", {{"gone", strike}, {" kept", {}}}},
        {"***both***", {{"both", Style{strong, emphasis}}}},
        {"a `b` c", {{"a ", {}}, {"b", code}, {" c", {}}}},
        {"** a", plain("** a")},
        {"*open", plain("*open")},
        {"**a *b* c**", {{"a ", strong}, {"b", Style{strong, emphasis}}, {" c", strong}}},
        {"x_y_ _z_", {{"x_y_ ", {}}, {"z", emphasis}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Doc::spans(c.text), c.spans) << c.text;
}

TEST(MarkdownParsing, Title) {
    struct Case {
        const char* text;
        std::optional<std::string> title;
    };
    // 26 letters, 10 digits and 5 letters make 41 characters, one too many, so the title keeps 39
    // and adds an ellipsis. Exactly 40 pass unchanged. Both strings must outlive the cases, which
    // hold pointers into them.
    const std::string fortyOne = "abcdefghijklmnopqrstuvwxyz0123456789ABCDE";
    const std::string forty = fortyOne.substr(0, 40);
    const Case cases[] = {
        {"\n\n- [ ] eggs", "eggs"},
        {"# Shopping\n- milk", "Shopping"},
        {"#\n\n**Note** to self", "Note to self"},
        {"---\n\n***", std::nullopt},
        {"", std::nullopt},
        {"```\n\t code \n```", "code"},
        {"\u00A0\u3000 wide \t", "wide"},
        {fortyOne.c_str(), fortyOne.substr(0, 39) + "\u2026"},
        {forty.c_str(), forty},
    };
    for (const auto& c : cases) EXPECT_EQ(Doc::title(c.text), c.title) << c.text;
    // Forty characters are counted as a reader counts them, not in bytes.
    std::string e;
    // Each accented letter takes two bytes in UTF-8, so the 39 kept characters are the first 78
    // bytes.
    for (int i = 0; i < 41; ++i) e += "\u00E9";
    EXPECT_EQ(Doc::title(e), std::string(e.substr(0, 39 * 2)) + "\u2026");
}

// One long line costs its spans and no more: a link's target of 2 MB is dropped, 2 MB of "*" is a rule, markers
// pair across a long line, and the title takes the first characters only.
TEST(MarkdownParsing, LongLines) {
    const std::string target(2'000'000, 'x');
    EXPECT_EQ(describe(Doc("see [a](" + target + ") now").blocks), "line[see a now|0]\n");
    EXPECT_EQ(describe(Doc(std::string(2'000'000, '*')).blocks), "rule\n");
    const std::string word(1'000'000, 'b');
    // The accent just before the closing marker is expected back decomposed, although parsing a
    // whole document composes it. The last underscore has no partner and stays text.
    EXPECT_EQ(Doc::spans("**" + word + "e\u0301** `" + word + "` _x"),
              (Spans{{word + "e\u0301", strong}, {" ", {}}, {word, code}, {" _x", {}}}));
    EXPECT_EQ(Doc::title(std::string(2'000'000, '.') + "\n# Next"), std::string(39, '.') + "\u2026");
}

TEST(MarkdownParsing, StyleSet) {
    Style s{strong, code};
    EXPECT_EQ(s.rawValue, 9);
    EXPECT_TRUE(s.contains(strong));
    EXPECT_FALSE(s.contains(emphasis));
    EXPECT_EQ(s.united(emphasis).rawValue, 11);
    EXPECT_EQ(s.intersected(Style{code, strike}), code);
    EXPECT_EQ(s.symmetricDifference(Style{code, strike}), (Style{strong, strike}));
    EXPECT_EQ(s.subtracting(strong), code);
    EXPECT_TRUE(code.isSubset(s));
    EXPECT_TRUE(emphasis.isDisjoint(s));
    // These change s in place, whereas united and subtracting above left it as it was, so the
    // earlier checks must come first.
    s.remove(strong);
    s.insert(strike);
    EXPECT_EQ(s, (Style{code, strike}));
    EXPECT_TRUE(Style{}.isEmpty());
}

TEST(MarkdownParsing, DocumentsCompareByValue) {
    // Equality ignores what parsing drops: the length of a blank run, the bullet's character and
    // trailing spaces. The kind of marker still counts.
    EXPECT_EQ(Doc("- a\n\nb"), Doc("- a\n\n\nb"));
    EXPECT_NE(Doc("- a"), Doc("1. a"));
    EXPECT_EQ(Doc("- a"), Doc("* a "));
}

} // namespace
