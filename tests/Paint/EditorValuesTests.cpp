/*
 * Checks the editor's small values and helper functions directly, with no engine running: tool
 * numbers, mirror matrices, Shift constraints, dot scaling, pattern turns, text trimming and
 * equality. Each test builds its own inputs and compares exact results, so the numbers here are
 * the contract callers rely on. Some calls change what they are given: a Constraint remembers the
 * axis it chose, and removeLastScalar shortens its string. The order of lines inside those tests
 * therefore matters.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/EditorOps.h"
#include "Paint/Gesture.h"
#include "Paint/Mirrors.h"
#include "Paint/Sticker.h"
#include "Paint/TextBox.h"
#include "Paint/Tool.h"
#include "Paint/WindowPicture.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace quillop;
using quillop::test::bitmapOf;
using quillop::test::picture;

// A tool's raw value is its position in allTools(), so inserting or reordering a tool renumbers
// those after it. Numbers outside 0 to 19 give no tool rather than the nearest one.
TEST(Tool, RawValuesAndSets) {
    ASSERT_EQ(allTools().size(), 20u);
    for (std::size_t i = 0; i < allTools().size(); ++i) {
        EXPECT_EQ(rawValue(allTools()[i]), std::int64_t(i));
        EXPECT_EQ(toolFromRaw(std::int64_t(i)), allTools()[i]);
    }
    EXPECT_EQ(toolFromRaw(7), Tool::pencil);
    EXPECT_EQ(toolFromRaw(19), Tool::filledPolygon);
    EXPECT_EQ(toolFromRaw(20), std::nullopt);
    EXPECT_EQ(toolFromRaw(-1), std::nullopt);
    EXPECT_EQ(gridTools().size(), 11u);
    EXPECT_TRUE(isGridTool(Tool::select));
    EXPECT_FALSE(isGridTool(Tool::curve));
    EXPECT_FALSE(isGridTool(Tool::brush));
    EXPECT_EQ(std::vector<Tool>(stickerTools().begin(), stickerTools().end()),
              (std::vector<Tool>{Tool::lasso, Tool::select, Tool::text}));
    EXPECT_EQ(WindowPicture::dotFromRaw(2), WindowPicture::Dot::black);
    EXPECT_EQ(WindowPicture::dotFromRaw(3), std::nullopt);
}

// The lists are compared in order, with the identity first. Switches combine: left-right and
// top-bottom together also yield {-1, 0, 0, -1}, so two switches make four transforms.
TEST(Mirrors, TransformsAreTheGroupTheSwitchesGenerate) {
    const MirrorMatrix identity{1, 0, 0, 1};
    EXPECT_EQ(Mirrors{}.transforms(), (std::vector<MirrorMatrix>{identity}));
    EXPECT_EQ((Mirrors{true, false, false, false}.transforms()), (std::vector<MirrorMatrix>{identity, {-1, 0, 0, 1}}));
    EXPECT_EQ((Mirrors{true, true, false, false}.transforms()),
              (std::vector<MirrorMatrix>{identity, {-1, 0, 0, 1}, {1, 0, 0, -1}, {-1, 0, 0, -1}}));
    // The two diagonals alone generate the half turn as well.
    EXPECT_EQ((Mirrors{false, false, true, true}.transforms()),
              (std::vector<MirrorMatrix>{identity, {0, 1, 1, 0}, {0, -1, -1, 0}, {-1, 0, 0, -1}}));
    const auto all = Mirrors{true, true, true, true}.transforms();
    EXPECT_EQ(all.size(), 8u);
    // A determinant of 1 or −1 means the matrix only turns or flips, so no mirrored stroke is
    // stretched or flattened.
    for (const MirrorMatrix& m : all) EXPECT_EQ(std::abs(m[0] * m[3] - m[1] * m[2]), 1);
}

TEST(Constraints, ShiftStrokesAndEnds) {
    struct Case {
        Point end;
        bool straight;
        Point expected;
    };
    // With `straight`, a shallow end such as (10, 4) drops to the axis, while (10, 6) goes to the
    // diagonal at the shorter length, (6, 6). Without it the result is always a square on the
    // shorter side, and each coordinate keeps its own sign: (10, -4) gives (4, -4).
    for (const Case& c : std::vector<Case>{{{10, 4}, true, {10, 0}},
                                           {{10, 6}, true, {6, 6}},
                                           {{3, 10}, true, {0, 10}},
                                           {{-10, -6}, true, {-6, -6}},
                                           {{10, -4}, false, {4, -4}},
                                           {{-3, 7}, false, {-3, 3}}})
        EXPECT_EQ(constrainedEnd({0, 0}, c.end, c.straight), c.expected) << c.end.x << "," << c.end.y;

    // One object is used for the whole stroke because the choice of axis sticks. Both flags stay
    // true until a Shift move is long enough to decide, and the earlier move without Shift decides
    // nothing, however far it goes. Once the row is chosen, even (2, 30) stays at y 5.
    Constraint stroke{{5, 5}};
    EXPECT_EQ(stroke.constrain({9, 9}, false), (Point{9, 9})); // no Shift: untouched
    EXPECT_EQ(stroke.constrain({6, 6}, true), (Point{5, 5}));  // too small to decide
    EXPECT_TRUE(stroke.h && stroke.v);
    EXPECT_EQ(stroke.constrain({8, 6}, true), (Point{8, 5})); // decides: the row
    EXPECT_TRUE(stroke.h);
    EXPECT_FALSE(stroke.v);
    EXPECT_EQ(stroke.constrain({2, 30}, true), (Point{2, 5})); // stays on the row

    Constraint column{{0, 0}};
    EXPECT_EQ(column.constrain({1, 3}, true), (Point{0, 3}));
    EXPECT_EQ(column.constrain({40, 4}, true), (Point{0, 4}));
}

TEST(EditorOps, ScaledDotsAndRotatedPatterns) {
    EXPECT_EQ(picture(scaledDots(bitmapOf({"#."}), 4, 1)), "##..\n");
    // A width of 0 is raised to 1, so a scaled bitmap never loses its last column.
    const Bitmap thin = scaledDots(bitmapOf({"#.", ".#"}), 0, 2);
    EXPECT_EQ(thin.width(), 1);
    EXPECT_EQ(picture(thin), "#\n.\n");
    // Shrinking can lose dots: the one in the bottom-right corner does not survive going from 3 ×
    // 3 to 2 × 2.
    EXPECT_EQ(picture(scaledDots(bitmapOf({"#..", "...", "..#"}), 2, 2)), "#.\n..\n");

    const Pattern p({0x80, 0x40, 0, 0, 0, 0, 0, 0x01});
    // Turns count modulo four, negative ones included, so −1 is the same as 3.
    EXPECT_EQ(rotatedPattern(p, 4), p);
    EXPECT_EQ(rotatedPattern(p, -1), rotatedPattern(p, 3));
    // One clockwise turn moves the top-left dot to the top-right.
    EXPECT_EQ(rotatedPattern(Pattern({0x80, 0, 0, 0, 0, 0, 0, 0}), 1), Pattern({0x01, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(EditorOps, ArrowStepsAndLastScalars) {
    EXPECT_EQ(arrowSteps().size(), 4u);
    EXPECT_EQ(arrowSteps().at("ArrowLeft"), (Point{-1, 0}));
    EXPECT_EQ(arrowSteps().at("ArrowDown"), (Point{0, 1}));
    EXPECT_EQ(arrowSteps().count("Left"), 0u);

    // Removal goes by scalar, not by visible character, so the accent goes first and the plain "e"
    // stays. The string is shortened in place and the removed scalar returned.
    std::string text = "ae\u0301"; // "a", then "e" with a combining acute accent
    EXPECT_EQ(removeLastScalar(text), U'\u0301');
    EXPECT_EQ(text, "ae");
    text = "x\U0001F600";
    EXPECT_EQ(removeLastScalar(text), U'\U0001F600');
    EXPECT_EQ(text, "x");
    text = "ab\xE2\x82"; // a cut-off sequence goes one byte at a time
    EXPECT_EQ(removeLastScalar(text), U'\uFFFD');
    EXPECT_EQ(text, "ab\xE2");
}

TEST(TextBoxes, DocPointsStyleChangesAndWordHashes) {
    TextBlock box;
    box.at = {100, 50};
    // The point is turned about the box's `at`, then added to it. For one turn (2, 5) becomes (5,
    // -2), giving (105, 48), and turn 5 matches turn 1.
    for (auto [turn, expected] : std::vector<std::pair<int, Point>>{
             {0, {102, 55}}, {1, {105, 48}}, {2, {98, 45}}, {3, {95, 52}}, {5, {105, 48}}}) {
        box.turn = turn;
        EXPECT_EQ(box.docPoint({2, 5}), expected) << "turn " << turn;
    }

    const TextStyle base{FontName::geneva, 9, Face::plain(), TextAlign::left};
    EXPECT_EQ(TextStyleChange{}.applied(base), base);
    // Fields left unset keep the base's value, so the font stays geneva here.
    TextStyleChange change;
    change.size = 24;
    change.italic = true;
    change.align = TextAlign::right;
    const TextStyle changed = change.applied(base);
    EXPECT_EQ(changed, (TextStyle{FontName::geneva, 24, Face{false, true, false, false, false}, TextAlign::right}));

    TextWords a{{"one", "two"}, base, false};
    TextWords b = a;
    // Equal words must hash equally, or the unordered set below could miss an entry it holds.
    EXPECT_EQ(std::hash<TextWords>{}(a), std::hash<TextWords>{}(b));
    std::unordered_set<TextWords> set{a};
    b.grid = true;
    EXPECT_FALSE(set.contains(b));
    b = a;
    // Line breaks count: the same letters on one line are different words.
    b.lines = {"onetwo"};
    EXPECT_NE(a, b);
    EXPECT_TRUE(set.contains(a));
}

TEST(EditorValues, EqualityIsMemberwise) {
    Sticker s{1, StickerKind::heart, {0, 0, 10, 8}, 0, std::nullopt, ""};
    Sticker t = s;
    EXPECT_EQ(s, t);
    t.fill = Pattern::white();
    EXPECT_NE(s, t);
    // The gestures differ only in a flag inside Curve, so equality must look into the held value
    // and not just at its kind.
    Gesture g{Gesture::Curve{true, {{1, 2}}}};
    Gesture h{Gesture::Curve{false, {{1, 2}}}};
    EXPECT_NE(g, h);
    EXPECT_EQ(g, (Gesture{Gesture::Curve{true, {{1, 2}}}}));
}
