#include "PrintRendering/MarkdownCanvas.h"
#include "PrintRendering/MarkdownLayout.h"
#include "PrintRendering/MarkdownWrap.h"
#include "PrintRendering/Terminus.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

Raster render(const char* markdown, TextSize size = TextSize::medium, bool hideChecked = false) {
    return MarkdownLayout{size, hideChecked, 384}.render(markdown);
}

bool rowIsBlack(const Raster& r, int y, int from, int to) {
    for (int x = from; x < to; ++x)
        if (r.pixel(x, y) != 0) return false;
    return true;
}

std::string text(const std::vector<StyledLine>& lines) {
    std::string out;
    for (const auto& line : lines) {
        for (const auto& c : line) out += c.character;
        out += "|";
    }
    return out;
}

StyledLine plainCharacters(const char* s) {
    return styledCharacters({{s, {}}});
}

TEST(TextSize, RawValues) {
    const char* raws[] = {"small", "medium", "large", "xlarge"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rawValue(allTextSizes[i]), raws[i]);
        EXPECT_EQ(textSizeFromRaw(raws[i]), allTextSizes[i]);
    }
    EXPECT_FALSE(textSizeFromRaw("Small"));
}

TEST(MarkdownLayout, FaceLadder) {
    const std::pair<int, int> ladder[] = {{14, 1}, {16, 1}, {20, 1}, {24, 1}, {32, 1}, {24, 2}, {32, 2}};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Face::ladder()[i].font, &Terminus::font(ladder[i].first));
        EXPECT_EQ(Face::ladder()[i].scale, ladder[i].second);
    }
    EXPECT_EQ(Face::ladder()[6].lineHeight(), 64);
}

TEST(MarkdownLayout, EmptyDocumentHasNoRows) {
    EXPECT_EQ(render(""), Raster(384, 0));
    EXPECT_EQ(render("\n\n---\n"), render("---"));
}

TEST(MarkdownLayout, HeightEndsAtTheLastLine) {
    // Medium: 20-pixel lines with a gap of 4.
    EXPECT_EQ(render("a").height(), 20);
    EXPECT_EQ(render("a\nb").height(), 44);
    EXPECT_EQ(render("a\n\n\n"), render("a"));
    EXPECT_EQ(render("a\n\nb").height(), 20 + 4 + 10 + 20);
}

TEST(MarkdownLayout, HeadingSizesAndSpacing) {
    EXPECT_EQ(render("### Notes", TextSize::small).height(), 14);
    EXPECT_EQ(render("# Notes", TextSize::xlarge).height(), 64);
    EXPECT_EQ(render("## Notes", TextSize::large).height(), 32);
    // A level-3 heading is underlined one pixel below its baseline (small: ascent 12).
    const Raster notes = render("### Notes", TextSize::small);
    EXPECT_TRUE(rowIsBlack(notes, 13, 0, 5 * 8));
    // Level 2 (16 px, the same ascent) is not underlined.
    EXPECT_FALSE(rowIsBlack(render("## Notes", TextSize::small), 13, 0, 5 * 8));

    // After a drawn line: half a body line of air (10) above the heading; after a blank line only the gap's.
    const Raster alone = render("# H");
    for (const char* before : {"a\n# H", "a\n\n# H"}) {
        const Raster r = render(before);
        ASSERT_EQ(r.height(), 24 + 10 + 32) << before;
        EXPECT_EQ(r.cropped(r.height()), r);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 384; ++x) ASSERT_EQ(r.pixel(x, 34 + y), alone.pixel(x, y)) << before;
    }
}

TEST(MarkdownLayout, HiddenTickedItemsLeaveNoTrace) {
    EXPECT_EQ(render("# List\n- [x] eggs\n- [ ] milk", TextSize::medium, true), render("# List\n- [ ] milk"));
    EXPECT_NE(render("# List\n- [x] eggs\n- [ ] milk"), render("# List\n- [ ] milk"));
    // The block before a heading is the last drawn one, so hiding does not add the heading's air.
    EXPECT_EQ(render("\n- [x] a\n# H", TextSize::medium, true), render("# H"));
}

TEST(MarkdownLayout, NumberMarkersAlwaysPrintAPeriod) {
    Raster expected(384, 20);
    Terminus::font(20).draw("7. x", expected, 0, 0, 1, 0);
    EXPECT_EQ(render("7) x"), expected);
    EXPECT_EQ(render("07. x"), expected);
}

TEST(MarkdownLayout, DeepItemsAreIndentedByTwoMWidthsALevel) {
    // Extra large: M is 16, so depth 4 gives min(128, 384 − 256) = 128.
    const Raster list = render("- a\n - a\n  - a\n   - a\n    - x", TextSize::xlarge);
    const Raster single = render("- x", TextSize::xlarge);
    const int top = 4 * (32 + 6);
    ASSERT_EQ(list.height(), top + 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 384; ++x)
            ASSERT_EQ(list.pixel(x, top + y), x < 128 ? 255 : single.pixel(x - 128, y)) << x << "," << y;
}

TEST(MarkdownLayout, EmptyItemsTakeALineButBlankLinesDoNot) {
    EXPECT_EQ(render("-").height(), 20);
    EXPECT_EQ(render("- [ ]").height(), 20);
    EXPECT_EQ(render(">").height(), 20);
    EXPECT_EQ(render("```\n\n```").height(), 20);
    // A line whose spans are only whitespace takes no space.
    EXPECT_EQ(render("a\n[ ](x)\nb"), render("a\nb"));
}

TEST(MarkdownLayout, WordsWrapAndSpacesCollapse) {
    EXPECT_EQ(render("a       b"), render("a b"));
    EXPECT_EQ(render(std::string(50, 'm').c_str()).height(), 44);
}

TEST(MarkdownLayout, CodeKeepsItsSpacing) {
    EXPECT_EQ(render("```\n\tx\n```"), render("```\n    x\n```"));
    EXPECT_EQ(render("```\nab\tx\n```"), render("```\nab  x\n```"));
    // Medium: the text starts at M + bar = 12, so 37 characters a line; spaces are kept at line starts.
    EXPECT_EQ(render(("```\n" + std::string(100, 'x') + "\n```").c_str()).height(), 3 * 20 + 2 * 4);
    EXPECT_EQ(render(("```\n" + std::string(37, 'x') + " y\n```").c_str()),
              render(("```\n" + std::string(37, 'x') + "\n y\n```").c_str()).cropped(44));
}

TEST(MarkdownLayout, QuoteBarsJoinAndCodeDashesRestart) {
    const Raster quotes = render("> a\n> b");
    ASSERT_EQ(quotes.height(), 44);
    for (int y = 0; y < 44; ++y) EXPECT_TRUE(rowIsBlack(quotes, y, 0, 2)) << y;
    // Extra large: 38 rows a code line, not a multiple of the 4-row dash, so a restart shows at row 38.
    const Raster code = render("```\na\nb\n```", TextSize::xlarge);
    ASSERT_EQ(code.height(), 38 + 32);
    for (int y = 0; y < code.height(); ++y) EXPECT_EQ(code.pixel(0, y) == 0, (y % 38) % 4 < 2) << y;
}

TEST(MarkdownLayout, StrongRunsShareOneBlackBox) {
    const Raster r = render("**two words** x");
    // Nine characters of 10 pixels: the box covers columns 0 to 89 on every row of the line, the space too.
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(r.pixel(0, y), 0);
        EXPECT_EQ(r.pixel(89, y), 0);
        EXPECT_EQ(r.pixel(90, y), 255);
        EXPECT_TRUE(rowIsBlack(r, y, 30, 40)) << y;
    }
    // Strikethrough at ascent − ascent / 3 = 11, one pixel thick.
    const Raster struck = render("~~ab~~");
    EXPECT_TRUE(rowIsBlack(struck, 11, 0, 20));
}

TEST(MarkdownLayout, RulesCrossThePaper) {
    const Raster r = render("---");
    ASSERT_EQ(r.height(), 6 + 2);
    EXPECT_TRUE(rowIsBlack(r, 6, 0, 384));
    EXPECT_TRUE(rowIsBlack(r, 7, 0, 384));
    EXPECT_FALSE(rowIsBlack(r, 5, 0, 1));
}

TEST(MarkdownWrap, Words) {
    const Face& face = Face::ladder()[2]; // 10 pixels a character
    EXPECT_EQ(text(wrapWords(plainCharacters("a b c"), face, 50)), "a b c|");
    EXPECT_EQ(text(wrapWords(plainCharacters("a b c"), face, 49)), "a b|c|");
    EXPECT_EQ(text(wrapWords(plainCharacters("  a \t b  "), face, 100)), "a b|");
    EXPECT_EQ(text(wrapWords(plainCharacters("ab abcdefg"), face, 30)), "ab|abc|def|g|");
    EXPECT_EQ(text(wrapWords(plainCharacters("   "), face, 30)), "");
    EXPECT_EQ(text(wrapWords(plainCharacters("abc"), face, 5)), "a|b|c|");
    // The separator takes the style of the run's last whitespace character.
    StyledLine mixed = plainCharacters("a");
    mixed.push_back({" ", MarkdownDocument::Style::strong()});
    mixed.push_back({"\t", MarkdownDocument::Style::emphasis()});
    mixed.push_back({"b", {}});
    const auto lines = wrapWords(mixed, face, 100);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][1], (StyledCharacter{" ", MarkdownDocument::Style::emphasis()}));
}

TEST(MarkdownWrap, CharactersAndTabs) {
    const Face& face = Face::ladder()[2];
    EXPECT_EQ(text(wrapCharacters(plainCharacters("ab  cd"), face, 30)), "ab | cd|");
    EXPECT_EQ(expandTabs("\tx"), "    x");
    EXPECT_EQ(expandTabs("abc\tx\t"), "abc x   ");
    EXPECT_EQ(expandTabs("\u00E9\t"), "\u00E9   ");
}

TEST(MarkdownCanvas, CrossDrawsBothDiagonals) {
    Canvas canvas(5, Face::ladder()[0]);
    canvas.growTo(5);
    canvas.drawCross(0, 0, 5, 1);
    std::string picture;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) picture += canvas.raster.pixel(x, y) ? '.' : '#';
    EXPECT_EQ(picture, "#...#"
                       ".#.#."
                       "..#.."
                       ".#.#."
                       "#...#");
    canvas.drawCross(1, 1, 0, 1); // nothing for a side of 0
}

} // namespace

namespace {
std::string repeated(std::string_view line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}
} // namespace

TEST(MarkdownLayoutWithinALimit, TextsWithinTheLimitRenderAsAWhole) {
    const char* const texts[] = {"", "# Shopping\n- [ ] Milk\n- [x] Eggs\n\n> note\n```\ncode\n```\n---\n**bold** _it_",
                                 "\n\n\nline\n\n\n", "- a\n  - b\n    - c\n1) one\n[ ] box"};
    for (const char* text : texts) {
        for (bool hide : {false, true}) {
            SCOPED_TRACE(text);
            const MarkdownLayout layout{TextSize::large, hide, 384};
            const Raster whole = layout.render(text);
            const MarkdownLayout::Bounded fromText = layout.render(std::string_view(text), 8000);
            const MarkdownLayout::Bounded fromDocument = layout.render(MarkdownDocument(text), 8000);
            EXPECT_TRUE(fromText.withinLimit);
            EXPECT_EQ(fromText.raster, whole);
            EXPECT_EQ(fromText.rows, whole.height());
            EXPECT_EQ(fromText.inked, whole.height() > 0);
            EXPECT_EQ(fromDocument.raster, whole);
            EXPECT_EQ(fromDocument.rows, whole.height());
        }
    }
    // Exactly at the limit is within it: "a" takes 20 rows at medium.
    const MarkdownLayout::Bounded exact = MarkdownLayout{}.render(std::string_view("a"), 20);
    EXPECT_TRUE(exact.withinLimit);
    EXPECT_EQ(exact.rows, 20);
}

TEST(MarkdownLayoutWithinALimit, StopsAsSoonAsThePlacedRowsPassTheLimit) {
    // 100,000 lines of 24 rows each at medium: 2.4 million rows if laid out whole.
    const std::string text = repeated("line\n", 100'000);
    const MarkdownLayout::Bounded laid = MarkdownLayout{}.render(std::string_view(text), 8000);
    EXPECT_FALSE(laid.withinLimit);
    EXPECT_TRUE(laid.inked);
    // One line past the limit, and no more rows held than that.
    EXPECT_GT(laid.rows, 8000);
    EXPECT_LE(laid.rows, 8000 + 24);
    EXPECT_LE(laid.raster.height(), laid.rows);

    // One line of 1,000,000 words (5 MB) is bound to pass the limit with its letters alone: it stops before the
    // line is parsed, with a bound of its rows, holding none of them.
    const std::string oneLine = repeated("word ", 1'000'000);
    const MarkdownLayout::Bounded wrapped = MarkdownLayout{}.render(std::string_view(oneLine), 16'000);
    EXPECT_FALSE(wrapped.withinLimit);
    EXPECT_TRUE(wrapped.inked);
    EXPECT_GT(wrapped.rows, 16'000);
    EXPECT_EQ(wrapped.raster.height(), 0);
    // After other lines, the rows they took count too.
    const MarkdownLayout::Bounded after = MarkdownLayout{}.render(std::string_view("a\nb\n" + oneLine), 16'000);
    EXPECT_EQ(after.rows, wrapped.rows + 48);
}

// Judging a line before it is parsed never stops a text that fits: what a link drops, a fence line or a hidden
// ticked item prints nothing, and a text just within the limit is laid out whole.
TEST(MarkdownLayoutWithinALimit, LongLinesThatFitAreLaidOutWhole) {
    const std::string target = repeated("x", 200'000);
    const struct {
        std::string text;
        bool hide;
    } cases[] = {
        {"[a](" + target + ")", false},
        {"```" + target + "\ncode\n```" + target, false},
        {"- [x] " + target + "\n- [ ] milk", true},
        {repeated("abcd efgh\n", 330), false},
    };
    for (const auto& c : cases) {
        const MarkdownLayout layout{TextSize::medium, c.hide, 384};
        const MarkdownLayout::Bounded laid = layout.render(std::string_view(c.text), 8000);
        EXPECT_TRUE(laid.withinLimit) << c.text.substr(0, 40);
        EXPECT_EQ(laid.raster, layout.render(c.text)) << c.text.substr(0, 40);
    }
}

// A long line that no letter count can stop before it is parsed (punctuation, or code) is wrapped and drawn a
// line at a time, and stops one line past the limit.
TEST(MarkdownLayoutWithinALimit, ALongLineWithoutLettersStopsPastTheLimit) {
    for (const std::string& text :
         {repeated(".", 2'000'000), "```\n" + repeated("-", 2'000'000) + "\n```", "- " + repeated(".. ", 700'000)}) {
        const MarkdownLayout::Bounded laid = MarkdownLayout{}.render(std::string_view(text), 8000);
        EXPECT_FALSE(laid.withinLimit) << text.substr(0, 8);
        EXPECT_TRUE(laid.inked);
        EXPECT_GT(laid.rows, 8000);
        EXPECT_LE(laid.rows, 8000 + 24);
    }
}

TEST(MarkdownLayoutWithinALimit, BlankTextPastTheLimitIsLaidOutToTheEndWithoutItsRows) {
    // U+2800 is a blank braille cell: it takes a line but prints nothing.
    const std::string blank = repeated("\u2800\n", 1000);
    const MarkdownLayout::Bounded nothing = MarkdownLayout{}.render(std::string_view(blank), 8000);
    EXPECT_FALSE(nothing.withinLimit);
    EXPECT_FALSE(nothing.inked);
    EXPECT_EQ(nothing.rows, 1000 * 24 - 4);
    EXPECT_LE(nothing.raster.height(), 24);

    // Ink after the limit is still found: the print is too long, not empty.
    const MarkdownLayout::Bounded late = MarkdownLayout{}.render(std::string_view(blank + "x"), 8000);
    EXPECT_FALSE(late.withinLimit);
    EXPECT_TRUE(late.inked);
    EXPECT_EQ(late.rows, 1001 * 24 - 4);
    // So is the bar of a quote whose only line is blank.
    const MarkdownLayout::Bounded quoted = MarkdownLayout{}.render(std::string_view(blank + ">\u2800"), 8000);
    EXPECT_TRUE(quoted.inked);
}
