/*
 * Checks how the engine edits, moves and lays out words, in a text box and inside a sticker. The
 * fixture picks the text tool and plants an empty box through the probe, so a test can start at
 * its first keystroke. Keys and nudges then go in through the engine, and the tests read back the
 * box, the undo stack and the version. The layout tests call setText and textBounds directly and
 * mostly compare the results with each other, so they hardly depend on the letter shapes.
 */
#include "Paint/EngineProbe.h"
#include "Paint/StrikeFixture.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

class EngineText : public ::testing::Test {
protected:
    void SetUp() override {
        quillop::test::installFixture();
        engine.startDocument(1, 200, "words");
        engine.setTool(Tool::text);
        // Planting the box through the probe records no undo step, and the step counts below rely
        // on that.
        probe.text() = TextBlock{99, {100, 100}, 0, {{}, TextStyle{}, false}, false};
    }
    std::vector<std::string> lines() { return probe.text()->words.lines; }

    // Must stay above probe: members are built in this order, and the probe is given the engine.
    PaintEngine engine;
    PaintEngineProbe probe{engine};
};

TextWords wordsOf(std::vector<std::string> lines, TextAlign align = TextAlign::left) {
    TextStyle style;
    style.align = align;
    return {std::move(lines), style, false};
}

} // namespace

TEST_F(EngineText, TypingRunsMergeIntoOneStepAndNudgesSplitThem) {
    for (const char* key : {"a", "b", "c"}) EXPECT_TRUE(engine.type(key));
    EXPECT_EQ(lines(), std::vector<std::string>{"abc"});
    EXPECT_EQ(probe.past().size(), 1u);
    EXPECT_TRUE(engine.dirty());
    engine.undo();
    EXPECT_EQ(lines(), std::vector<std::string>{});

    probe.text() = TextBlock{99, {100, 100}, 0, {{}, TextStyle{}, false}, false};
    const std::size_t before = probe.past().size();
    engine.type("a");
    engine.type("b");
    engine.nudge(1, 0, 1);
    engine.type("c");
    // Three steps: a and b merge, the nudge stands alone, and c can't join the typing before it.
    // The a must also open a new step, although the step just undone was typing too.
    EXPECT_EQ(probe.past().size(), before + 3);
    EXPECT_EQ(probe.lastStep(), "type");
}

TEST_F(EngineText, TypingLimitsOfBoxesAndStickerWords) {
    for (int i = 0; i < 80; ++i) engine.type("H");
    const std::size_t steps = probe.past().size();
    // A full line still uses the key, so type answers true, but the letter is dropped.
    EXPECT_TRUE(engine.type("A"));
    EXPECT_EQ(lines().back().size(), 80u);
    // Multi-byte letters count as one each.
    probe.text()->words.lines = {std::string(79, 'H') + "é"};
    // 79 letters and the é are 80 letters in 81 bytes, so the line is already full.
    EXPECT_TRUE(engine.type("A"));
    EXPECT_EQ(lines().back(), std::string(79, 'H') + "é");
    // One line grows to the limit of twenty, so 19 of these 25 keys add a line and six do nothing.
    // None of them adds an undo step to the typing.
    for (int i = 0; i < 25; ++i) engine.type("Enter");
    EXPECT_EQ(lines().size(), 20u);
    EXPECT_EQ(probe.past().size(), steps);

    // Sticker words: four lines of forty.
    engine.commitText();
    probe.text().reset();
    probe.sticker() = Sticker{5, StickerKind::bubble, {0, 0, 72, 58}, 0, std::nullopt, ""};
    for (int i = 0; i < 45; ++i) engine.type("x");
    for (int i = 0; i < 6; ++i) engine.type("Return");
    // Sticker words are one string with newlines: 40 of the 45 letters stay, and three of the six
    // Returns, which makes four lines.
    EXPECT_EQ(probe.sticker()->words, std::string(40, 'x') + "\n\n\n");
    // A sticker without words takes no typing.
    probe.sticker()->kind = StickerKind::heart;
    EXPECT_FALSE(engine.type("x"));
}

TEST_F(EngineText, BackspaceAndKeysThatAreNotText) {
    probe.text()->words.lines = {"Ay", ""};
    // In an empty last line Backspace removes the line itself; the next one takes a letter.
    EXPECT_TRUE(engine.type("Backspace"));
    EXPECT_EQ(lines(), std::vector<std::string>{"Ay"});
    EXPECT_TRUE(engine.type("Backspace"));
    EXPECT_EQ(lines(), std::vector<std::string>{"A"});

    probe.text()->words.lines = {""};
    const std::size_t steps = probe.past().size();
    // With nothing left to remove the key still counts as used, but no step is recorded.
    EXPECT_TRUE(engine.type("Backspace"));
    EXPECT_EQ(probe.past().size(), steps);
    // The last of these is the first byte of a two-byte UTF-8 letter without its second, so it is
    // no letter yet.
    for (const char* key : {"Delete", "ArrowLeft", "ab", "", "\xC3"}) EXPECT_FALSE(engine.type(key)) << key;

    probe.text().reset();
    EXPECT_FALSE(engine.type("a"));
}

TEST_F(EngineText, NudgesFollowTheViewAndStopAtTheEdges) {
    probe.text()->words.lines = {"AH"};
    // Measured before any move. The turned nudge changes only y, so r.left is still the room on
    // the left afterwards.
    const Rect r = engine.textBounds(*probe.text());
    engine.rotateView(1);
    engine.nudge(1, 0, 8);
    // Screen right is document up when the view is turned once.
    EXPECT_EQ(probe.text()->at, (Point{100, 92}));
    EXPECT_EQ(probe.lastStep(), "nudge");

    engine.rotateView(-1);
    engine.nudge(-1, 0, 1000);
    EXPECT_EQ(engine.textBounds(*probe.text()).left, 0);
    // The bounds stop at the edge, not the anchor: of the 1000 dots asked for, only r.left are
    // moved.
    EXPECT_EQ(probe.text()->at.x, 100 - r.left);
    const std::size_t steps = probe.past().size();
    const std::int64_t version = engine.version();
    engine.nudge(-1, 0, 1);
    EXPECT_EQ(probe.past().size(), steps);
    EXPECT_EQ(engine.version(), version);

    // An empty box moves without an undo step.
    probe.text()->words.lines = {};
    engine.nudge(0, 1, 3);
    EXPECT_EQ(probe.past().size(), steps);
}

TEST_F(EngineText, SetTextLaysOutLinesAndCaret) {
    const SetText empty = engine.setText(wordsOf({}));
    EXPECT_EQ(empty.ink.width(), 1);
    EXPECT_EQ(empty.ink.height(), empty.ascent + empty.descent);
    EXPECT_TRUE(empty.ink.isBlank());
    EXPECT_TRUE(empty.paper.isBlank());
    EXPECT_EQ(empty.caret, (Point{0, 0}));
    EXPECT_EQ(empty.top, -empty.ascent);

    const SetText left = engine.setText(wordsOf({"AH"}));
    // Left-aligned words start at x 0, so the caret behind the last letter gives their width.
    const std::int64_t w = left.caret.x;
    EXPECT_GT(w, 0);
    EXPECT_EQ(left.left, -1);
    EXPECT_EQ(left.paper.dot(0, 0), 1);
    const SetText centre = engine.setText(wordsOf({"AH"}, TextAlign::center));
    // The half is rounded down: a width of 15 would start at -7 and leave the caret at 8.
    EXPECT_EQ(centre.caret.x, -(w / 2) + w);
    const SetText right = engine.setText(wordsOf({"AH"}, TextAlign::right));
    EXPECT_EQ(right.caret.x, 0);

    // A last empty line puts the caret at 0 on its baseline, outside the lines above.
    const SetText twoLines = engine.setText(wordsOf({"AH", ""}));
    EXPECT_EQ(twoLines.caret.x, 0);
    EXPECT_GT(twoLines.caret.y, 0);
    // The empty last line moves the caret down but adds no rows to the image.
    EXPECT_EQ(twoLines.ink.height(), left.ink.height());
}

TEST_F(EngineText, TurnedBoxesCoverTheirTurnedBounds) {
    TextBlock block{1, {50, 60}, 1, wordsOf({"AH"}), false};
    const SetText set = engine.setText(block.words);
    const Rect bounds = engine.textBounds(block);
    EXPECT_EQ(bounds.width(), set.ink.height());
    EXPECT_EQ(bounds.height(), set.ink.width());
    // After a quarter turn the offset from the baseline runs along x: a top of -12 would put the
    // left edge at 38.
    EXPECT_EQ(bounds.left, 50 + set.top);
}

TEST_F(EngineText, EqualWordsShareOneCacheEntryAndTheCacheKeepsSixtyFour) {
    TextBlock a{1, {10, 10}, 0, wordsOf({"A"}), false};
    // Differs from a in id, place, turn and the last flag. Only the words are equal, so they alone
    // must decide the cache entry.
    TextBlock b{2, {90, 40}, 3, wordsOf({"A"}), true};
    engine.textBounds(a);
    const std::size_t held = probe.setTextCount();
    engine.textBounds(b);
    EXPECT_EQ(probe.setTextCount(), held);

    // Every keystroke makes new words; the renderings held stay bounded, the oldest going first.
    const SetText first = engine.setText(wordsOf({"first"}));
    // The running number makes all 100 texts different, such as AAA12 for 12, so they overrun the
    // 64 places.
    for (int i = 0; i < 100; ++i)
        engine.setText(wordsOf({std::string(std::size_t(i % 10 + 1), 'A') + std::to_string(i)}));
    EXPECT_EQ(probe.setTextCount(), 64u);
    EXPECT_FALSE(probe.holdsSetText(wordsOf({"first"})));
    // Forgetting changes nothing: it is set again alike.
    const SetText again = engine.setText(wordsOf({"first"}));
    EXPECT_EQ(again.ink, first.ink);
    EXPECT_EQ(again.paper, first.paper);
    EXPECT_EQ(again.caret, first.caret);
}
