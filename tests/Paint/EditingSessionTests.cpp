// Editing sessions replayed through the engine's pointer and key entry points, each event checked against
// the undo state it must leave and the document against pictures drawn by hand.
#include "EventScript.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillop;
using quillop::test::EventScript;

namespace {

// Each script gets a fresh engine, so its counts begin at 0/0 and no session depends on another.
// The pair after => is undo steps, then redo steps: an undo at 2/0 leaves 1/1.
void play(const std::string& script) {
    PaintEngine engine;
    EventScript(engine).run(script);
}

} // namespace

// The colour is chosen once, at the press. The second stroke starts on paper at column 16 and runs
// over the ink in columns 13 to 11 without clearing it, which choosing again at each dot would do.
// The count rises only at the release, so a whole stroke is one step.
TEST(EditingSession, PencilStrokesTakeTheColourOppositeToTheirFirstDot) {
    play(R"(
ink 10 8 14 16
tool pencil
down 12 12 => 0/0         # on ink: this stroke draws paper
drag 15 12 => 0/0
drag 18 12 => 0/0
up 18 12 => 1/0
down 16 10 => 1/0         # on paper: this one draws ink
drag 11 10 => 1/0
up 11 10 => 2/0
picture 8 8 20 16
  ..####......
  ..####......
  ..#######...
  ..####......
  ..##........
  ..####......
  ..####......
  ..####......
end
undo => 1/1
picture 8 10 20 13
  ..####......
  ..####......
  ..##........
end
down 15 13 shift => 1/1   # Shift holds the stroke to its first row once it has gone 2 dots
drag 16 14 shift => 1/1
drag 18 14 shift => 1/1
drag 20 18 shift => 1/1
up 20 18 shift => 2/0     # the new step drops the redo
picture 8 12 20 15
  ..##........
  ..####.#####
  ..####......
end
)");
}

// Brush 3 stamped from x 188 to 190 covers columns 187 to 190, and column c reflects to 383 − c,
// giving 193 to 196. After the turn, moving right in the view moves up the document: the stroke
// runs from y 138 to 136, covers rows 135 to 138, and row r reflects to 279 − r, giving 141 to
// 144.
TEST(EditingSession, MirroredBrushFollowsTheViewInTwoTurns) {
    play(R"(
brush 3                   # the 2 × 2 square, the same in every turn
mirrors h
down 188 116 => 0/0       # unturned: left to right about column 192
drag 190 116 => 0/0
up 190 116 => 1/0
picture 184 113 200 119
  ................
  ................
  ...####..####...
  ...####..####...
  ................
  ................
end
turn 1
# A quarter turn: the view's left-right mirror is the document's top-bottom one, about row 140. View
# (245, 118) is document dot (118, 138).
down 245 118 => 1/0
drag 247 118 => 1/0
up 247 118 => 2/0
picture 114 133 122 147
  ........
  ........
  ...##...
  ...##...
  ...##...
  ...##...
  ........
  ........
  ...##...
  ...##...
  ...##...
  ...##...
  ........
  ........
end
undo => 1/1
picture 114 133 122 147
  ........
  ........
  ........
  ........
  ........
  ........
  ........
  ........
  ........
  ........
  ........
  ........
  ........
  ........
end
)");
}

// The two-dot ink frame closes off the paper in columns and rows 12 to 17, so the fill has an edge
// to stop at. The picture is read after the undo and must show that hole as paper again. The press
// at y 300 leaves the count at 1/0, so a fill that hits nothing adds no empty step.
TEST(EditingSession, FillBucketFillsTheRegionUnderThePressOnly) {
    play(R"(
ink 10 10 20 20
paper 12 12 18 18
tool fill
pattern 1
down 14 14 => 1/0         # the fill records its step at the press
up 14 14 => 1/0
down 5 300 => 1/0         # below the document: nothing
up 5 300 => 1/0
undo => 0/1
picture 10 10 20 20
  ##########
  ##########
  ##......##
  ##......##
  ##......##
  ##......##
  ##......##
  ##......##
  ##########
  ##########
end
redo => 1/0
)");
}

// Both ends of a drag are drawn: the line from 10 to 20 is 11 dots long. The rectangle's drag is
// 10 across and 5 down, so Shift cuts it to 5 by 5, and the outline covers 6 by 6 dots, columns 10
// to 15 and rows 14 to 19.
TEST(EditingSession, ShiftConstrainsLinesAndShapes) {
    play(R"(
tool line
down 10 10 shift => 0/0
drag 20 12 shift => 0/0   # flat enough: horizontal
up 20 12 shift => 1/0
tool rect
down 10 14 shift => 1/0
drag 20 19 shift => 1/0   # a square from the shorter side
up 20 19 shift => 2/0
picture 8 9 22 22
  ..............
  ..###########.
  ..............
  ..............
  ..............
  ..######......
  ..#....#......
  ..#....#......
  ..#....#......
  ..#....#......
  ..######......
  ..............
  ..............
end
)");
}

// `same` passes with the heart floating and again once it is stamped, so it compares the page as
// drawn, floating items included. `floating` is what tells the two states apart. The press outside
// the document already stamps, but the redo step survives until the release records the change.
TEST(EditingSession, FillStampsTheFloatingItemsInTheSameStep) {
    play(R"(
sticker heart => 1/0
tool fill                 # the sticker is finished, still floating
floating 1
remember
down 300 5 => 2/0         # stamping it and the fill undo together
up 300 5 => 2/0
floating 0
picture 296 2 304 6
  ########
  ########
  ########
  ########
end
undo => 1/1
floating 1
same
down 5 300 => 1/1         # outside the document: nothing filled, the sticker still stamped
floating 0
same
up 5 300 => 2/0           # and that step recorded at the release
undo => 1/1
floating 1
)");
}

// However many corners it has, a polygon is one step, recorded when it ends and not while edges
// are added. The first ArrowLeft returns true because ending the open polygon uses up the key; the
// second finds none to end and returns false. The two undos then remove the polygon begun at (60,
// 10) and the open one before it.
TEST(EditingSession, PolygonsCloseOnTheirFirstCornerAndEndOpenOnADoubleClick) {
    play(R"(
tool polygon
down 10 10 => 0/0
up 10 10 => 0/0           # a plain click starts with an edge of no length
down 20 10
up 20 10
down 20 20
up 20 20 => 0/0
down 11 11
up 11 11 => 1/0           # within 4 dots of the first corner: closed
picture 9 9 22 22
  .............
  .###########.
  ..#........#.
  ...#.......#.
  ....#......#.
  .....#.....#.
  ......#....#.
  .......#...#.
  ........#..#.
  .........#.#.
  ..........##.
  ...........#.
  .............
end
down 30 10
up 30 10
down 40 10
up 40 10
down 40 20
up 40 20 => 1/0
down 40 20 clicks=2 => 1/0
up 40 20 => 2/0           # the same corner twice: ended open
picture 29 9 42 22
  .............
  .###########.
  ...........#.
  ...........#.
  ...........#.
  ...........#.
  ...........#.
  ...........#.
  ...........#.
  ...........#.
  ...........#.
  ...........#.
  .............
end
down 50 50 clicks=2 => 2/0  # the second press of a double click starts nothing
up 50 50 => 2/0
picture 49 49 52 52
  ...
  ...
  ...
end
down 60 10 => 2/0
up 60 10 => 2/0
key ArrowLeft -> true => 3/0  # any key ends the polygon open
key ArrowLeft -> false => 3/0
undo => 2/1
undo => 1/2
picture 29 9 42 12
  .............
  .............
  .............
end
)");
}

// Selection bounds leave out their right and bottom edges, so 20 to 30 means dots 20 to 29.
// Pressing at (25, 25), on paper, can move the ring only because the hole belongs to the
// selection. The undo brings back the selection as well as the dots.
TEST(EditingSession, LassoTakesTheRingAndItsHoleButNotPaper) {
    play(R"(
ink 20 20 30 30
paper 22 22 28 28
tool lasso
down 50 50
drag 60 50
drag 60 60
up 60 60 => 0/0
selection none            # round paper only
down 15 15 => 0/0
drag 35 15
drag 35 35
drag 15 35
up 15 35 => 0/0
selection 20 20 30 30     # shrunk to the ring, its hole included
down 25 25 => 1/0         # in the hole: the move's step
drag 45 25 => 1/0
up 45 25 => 1/0
selection 40 20 50 30
picture 18 19 52 31
  ..................................
  ......................##########..
  ......................##########..
  ......................##......##..
  ......................##......##..
  ......................##......##..
  ......................##......##..
  ......................##......##..
  ......................##......##..
  ......................##########..
  ......................##########..
  ..................................
end
undo => 0/1
selection 20 20 30 30
picture 18 21 32 23
  ..##########..
  ..##......##..
end
)");
}

// The copies overlap the original, columns 10 to 13, and the selection's final place, columns 16
// to 19, so the result is one unbroken bar from 10 to 19. The step is counted at the press and
// every copy joins it, which is why a single undo clears them all.
TEST(EditingSession, OptionCommandDragLeavesCopiesThatUndoAtOnce) {
    play(R"(
ink 10 10 14 14
tool select
down 10 10 => 0/0
drag 13 13
up 13 13 => 0/0
selection 10 10 14 14
remember
down 11 11 option command => 1/0
drag 12 11 option command  # 1 dot: too close for a copy
drag 13 11 option command
drag 15 11 option command
drag 17 11 option command
up 17 11 option command => 1/0
selection 16 10 20 14
picture 8 9 22 15
  ..............
  ..##########..
  ..##########..
  ..##########..
  ..##########..
  ..............
end
undo => 0/1
selection 10 10 14 14
same
)");
}

// The press at (17, 12) is in the right third across but the middle third down, so only the width
// changes. An 8-dot drag takes it from 8 to 17, so the edge does not simply follow the pointer,
// and the ink grows from 4 of 8 columns to 9 of 17.
TEST(EditingSession, CommandDragStretchesFromTheFarEdgeAndMovesFromTheMiddle) {
    play(R"(
ink 10 10 14 14
tool select
down 10 10
drag 17 13
up 17 13 => 0/0
selection 10 10 18 14
down 17 12 command => 1/0  # the right third: the left edge stays
drag 25 12 command
up 25 12 command => 1/0
selection 10 10 27 14
picture 8 9 30 15
  ......................
  ..#########...........
  ..#########...........
  ..#########...........
  ..#########...........
  ......................
end
down 18 12 command => 2/0  # the middle cell moves instead
drag 18 20 command
up 18 20 command => 2/0
selection 10 18 27 22
undo => 1/1
selection 10 10 27 14
)");
}

// The step is recorded at the first drag that changes something, not at the press. With Shift the
// height follows the width: 60 × 26 / 32 = 48.75, rounded to 49, so the bottom is at 107 + 49 =
// 156. The drag that returns to its start still keeps its step, so the first undo leaves the
// bounds as they were.
TEST(EditingSession, ShiftResizesAStickerInProportion) {
    play(R"(
sticker heart => 1/0
editing sticker 176 107 208 133
down 207 132 shift => 1/0  # its bottom-right corner, the top-left fixed
drag 235 132 shift => 2/0  # 60 across: 49 down keeps 32 : 26
drag 235 133 shift => 2/0
up 235 133 shift => 2/0
editing sticker 176 107 236 156
down 235 155 => 2/0
drag 180 110 => 3/0        # never below 16 × 16
up 180 110 => 3/0
editing sticker 176 107 192 123
down 184 115 => 3/0        # a press and release on the sticker record nothing
up 184 115 => 3/0
down 184 115 => 3/0        # a drag that comes back is one step
drag 190 118 => 4/0
drag 184 115 => 4/0
up 184 115 => 4/0
editing sticker 176 107 192 123
undo => 3/1
editing sticker 176 107 192 123
undo => 2/2
editing sticker 176 107 236 156
)");
}

TEST(EditingSession, TextBoxIsCreatedTypedDraggedAndSnappedToTheCentre) {
    PaintEngine engine;
    PaintEngineProbe probe{engine};
    EventScript script(engine);
    script.run(R"(
tool text
down 40 40 command => 0/0  # a new, clear box records nothing
up 40 40 => 0/0
key H -> true => 1/0
key i -> true => 1/0       # typing is one step
editing text 40 40 Hi
key ArrowUp shift -> true => 2/0
editing text 40 32 Hi
)");
    // Stops the test here if no text is being edited, since the next line dereferences the result.
    ASSERT_TRUE(probe.text());
    EXPECT_TRUE(probe.text()->clear);
    const Rect b = probe.editedTextBounds();
    // Dropped within 5 dots of the document's middle column, the box is held there.
    const std::int64_t centred = (384 - b.width()) / 2 - b.left;
    const std::string x = std::to_string(b.left), y = std::to_string(b.top);
    // The box's width depends on the typed text, so the rest of the script is built from measured
    // bounds. If the box were 24 wide with its left at 38, it would need to move (384 − 24) / 2 −
    // 38 = 142. The pointer then goes to 38 + 142 + 3 = 183, and the text's own x becomes 40 + 142
    // = 182, without the extra 3.
    const std::string near = std::to_string(b.left + centred + 3), at = std::to_string(40 + centred);
    script.run("down " + x + " " + y +
               " => 2/0\n"
               "drag " +
               x + " " + y +
               " => 2/0\n"
               "drag " +
               near + " " + y +
               " => 3/0\n"
               "up " +
               near + " " + y +
               " => 3/0\n"
               "editing text " +
               at +
               " 32 Hi\n"
               "undo => 2/1\n"
               "editing text 40 32 Hi\n"
               "down 300 200 => 2/1\n" // elsewhere: a new box, the old one finished
               "up 300 200 => 2/1\n"
               "floating 1\n"
               "editing text 300 200\n");
}

// The two drags differ in what a cancel has to take back. The brush has recorded nothing yet,
// while moving the selection recorded its step at the press, so the count must fall from 1 to 0
// without the step turning into a redo. The selection itself stays.
TEST(EditingSession, CancelledDragsLeaveNothingToRedo) {
    play(R"(
ink 10 10 14 14
tool brush
brush 3
remember
mark
down 50 50 => 0/0
drag 60 50 => 0/0
cancel => 0/0
same
tool select
down 10 10
drag 13 13
up 13 13 => 0/0
mark
down 11 11 => 1/0
drag 31 11 => 1/0
cancel => 0/0
same
selection 10 10 14 14
redo => 0/0
same
)");
}
