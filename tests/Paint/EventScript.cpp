/*
 * Plays a small text language against the paint engine, so that a test can be written as a list of
 * mouse, key and tool commands with the results expected. run takes the script line by line, and
 * runLine picks the action by the first word. Commands reach the engine directly or, for drawing
 * and checking, its state through the probe. The mark, the remembered picture and the line number
 * are kept between lines. A line may end with the undo and redo counts expected after it.
 */
#include "EventScript.h"

#include "Paint/Painter.h"
#include "Paint/StickerKind.h"

#include <algorithm>
#include <stdexcept>

namespace quillop::test {

namespace {

// A # at the very start of a line has no space before it and is kept as a word; run skips such
// lines.
std::vector<std::string> wordsOf(const std::string& line) {
    // " #" starts a comment at the end of a line.
    std::istringstream in(line.substr(0, line.find(" #")));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool has(const std::vector<std::string>& words, const std::string& word) {
    return std::ranges::find(words, word) != words.end();
}

Modifiers modifiersOf(const std::vector<std::string>& words) {
    return {has(words, "shift"), has(words, "option"), has(words, "command")};
}

// One click unless a word such as clicks=2 says otherwise; the word may stand anywhere in the
// line.
std::int64_t clicksOf(const std::vector<std::string>& words) {
    for (const std::string& w : words)
        if (w.starts_with("clicks=")) return std::stoll(w.substr(7));
    return 1;
}

// A name's place in the table is the tool's raw value, so text, at place 3, becomes
// toolFromRaw(3). The order must follow the raw values, and the loop's 20 must match the number of
// names.
std::optional<Tool> toolNamed(const std::string& name) {
    static const char* names[] = {"lasso",     "select",          "grabber", "text",       "fill",  "spray",
                                  "brush",     "pencil",          "line",    "eraser",     "rect",  "filledRect",
                                  "roundRect", "filledRoundRect", "oval",    "filledOval", "curve", "filledCurve",
                                  "polygon",   "filledPolygon"};
    for (std::int64_t i = 0; i < 20; ++i)
        if (name == names[i]) return toolFromRaw(i);
    return std::nullopt;
}

} // namespace

void EventScript::run(const std::string& script) {
    std::istringstream lines(script);
    // Only the line number starts afresh; the mark and the remembered picture carry over from an
    // earlier run.
    lineNumber_ = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber_;
        const auto words = wordsOf(line);
        if (words.empty() || words[0].starts_with("#")) continue;
        SCOPED_TRACE("script line " + std::to_string(lineNumber_) + ": " + line);
        // The stream goes along because a picture reads its rows from the lines that follow and
        // leaves the stream behind them.
        runLine(words, lines);
        // A fatal assertion only leaves runLine, so the script has to be stopped here. Later lines
        // would otherwise act on a state that was never reached.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

void EventScript::runLine(const std::vector<std::string>& words, std::istringstream& rest) {
    const std::string& verb = words[0];
    // at and stoll throw on a missing or unreadable number, so a mistyped script can't go on with
    // a made-up value.
    const auto number = [&](std::size_t i) { return std::stoll(words.at(i)); };
    const auto real = [&](std::size_t i) { return std::stod(words.at(i)); };
    const Modifiers mods = modifiersOf(words);
    if (verb == "tool") {
        const auto tool = toolNamed(words.at(1));
        ASSERT_TRUE(tool) << "no tool " << words.at(1);
        // The count is optional, and the third word may already be the => of the expected state.
        engine_.setTool(*tool, words.size() > 2 && words[2] != "=>" ? number(2) : 1);
    } else if (verb == "line") {
        engine_.setLine(number(1), !has(words, "noborder"));
    } else if (verb == "mirrors") {
        // Whole words are compared, so hv doesn't also switch on h and v. A bare mirrors turns all
        // four off.
        engine_.setMirrors({has(words, "h"), has(words, "v"), has(words, "hv"), has(words, "vh")});
    } else if (verb == "grid") {
        engine_.toggleGrid();
    } else if (verb == "turn") {
        engine_.rotateView(number(1));
    } else if (verb == "brush") {
        engine_.setBrush(number(1));
    } else if (verb == "pattern") {
        engine_.setPattern(number(1));
    } else if (verb == "fat") {
        engine_.fatBitsAt(real(1), real(2));
    } else if (verb == "ink") {
        // Draws on the document through the probe, not with a tool, to set up a scene. The
        // finished bitmap has to be moved back, as the painter keeps the result in its target.
        Painter painter(probe_.doc());
        painter.fillRect({number(1), number(2), number(3), number(4)});
        probe_.doc() = std::move(painter.target);
    } else if (verb == "paper") {
        Painter painter(probe_.doc());
        // The same as ink but with white, so it clears the rectangle.
        painter.pattern = Pattern::white();
        painter.fillRect({number(1), number(2), number(3), number(4)});
        probe_.doc() = std::move(painter.target);
    } else if (verb == "mark") {
        // A later cancel hands this count back to the engine, so mark belongs before the gesture.
        // The running count is used because the stack's size stops growing once old steps are
        // dropped.
        marked_ = engine_.recordedSteps();
    } else if (verb == "down") {
        engine_.mouseDown(mods, clicksOf(words), real(1), real(2));
    } else if (verb == "drag") {
        engine_.mouseDragged(mods, real(1), real(2));
    } else if (verb == "up") {
        engine_.mouseUp(mods, real(1), real(2));
    } else if (verb == "key") {
        // A line such as key a -> true also checks whether the engine used the key; without the
        // arrow the answer is ignored.
        const bool used = engine_.key(words.at(1), has(words, "shift"));
        const auto arrow = std::ranges::find(words, "->");
        if (arrow != words.end()) EXPECT_EQ(used, *(arrow + 1) == "true") << "what key answered";
    } else if (verb == "cancel") {
        engine_.cancelGesture(marked_);
    } else if (verb == "undo") {
        engine_.undo();
    } else if (verb == "redo") {
        engine_.redo();
    } else if (verb == "picture") {
        const Rect r{number(1), number(2), number(3), number(4)};
        std::string expected;
        // Rows are read raw up to one containing end, so no # comment is cut from them.
        for (std::string row; std::getline(rest, row) && row.find("end") == std::string::npos;) {
            ++lineNumber_;
            // The indent is dropped so that pictures can be set in with the script; spaces at the
            // end of a row still count.
            const auto first = row.find_first_not_of(' ');
            expected += (first == std::string::npos ? "" : row.substr(first)) + "\n";
        }
        // Counts the end row, which the loop reads but doesn't count, to keep later line numbers
        // right.
        ++lineNumber_;
        EXPECT_EQ(picture(engine_.flattened().cropped(r)), expected);
    } else if (verb == "sticker") {
        const auto kind = stickerKindFromRaw(words.at(1));
        ASSERT_TRUE(kind) << "no sticker " << words.at(1);
        engine_.placeSticker(*kind);
    } else if (verb == "floating") {
        // Counts placed items only; a text box still being edited is held apart from them.
        EXPECT_EQ(std::int64_t(probe_.texts().size() + probe_.stickers().size()), number(1)) << "floating items";
    } else if (verb == "editing") {
        if (words.at(1) == "sticker") {
            ASSERT_TRUE(probe_.sticker());
            EXPECT_EQ(probe_.sticker()->rect, (Rect{number(2), number(3), number(4), number(5)}));
        } else if (words.at(1) == "text") {
            ASSERT_TRUE(probe_.text());
            EXPECT_EQ(probe_.text()->at, (Point{number(2), number(3)}));
            // Script words are split at spaces, so only a first line without spaces can be
            // compared.
            if (words.size() > 4 && words[4] != "=>") EXPECT_EQ(probe_.text()->words.lines.at(0), words[4]);
        } else {
            // Any other word, such as none, means that neither a sticker nor a box is being
            // edited.
            EXPECT_FALSE(probe_.sticker());
            EXPECT_FALSE(probe_.text());
        }
    } else if (verb == "remember") {
        remembered_ = engine_.flattened();
    } else if (verb == "same") {
        // Compared as text, so a failure prints both pictures.
        EXPECT_EQ(picture(engine_.flattened()), picture(remembered_)) << "the remembered document";
    } else if (verb == "selection") {
        if (words.at(1) == "none") {
            EXPECT_FALSE(engine_.hasSelection());
        } else {
            // Must be fatal, since the next line reads through the selection.
            ASSERT_TRUE(engine_.hasSelection());
            EXPECT_EQ(probe_.selection()->rect, (Rect{number(1), number(2), number(3), number(4)}));
        }
    } else {
        // Fatal as well, so a misspelt command stops the script and isn't passed over.
        FAIL() << "unknown command " << verb;
    }
    // Checked after the command has run: undo => 0/1 expects an empty undo stack and one step to
    // redo.
    const auto arrow = std::ranges::find(words, "=>");
    if (arrow != words.end() && arrow + 1 != words.end()) {
        const std::string& state = *(arrow + 1);
        // Without a slash both parts are the whole word, so => 2 expects two steps on each stack.
        const auto slash = state.find('/');
        EXPECT_EQ(std::int64_t(probe_.past().size()), std::stoll(state.substr(0, slash))) << "undo steps";
        EXPECT_EQ(std::int64_t(probe_.future().size()), std::stoll(state.substr(slash + 1))) << "redo steps";
    }
}

} // namespace quillop::test
