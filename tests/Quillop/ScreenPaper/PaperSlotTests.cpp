// Where the paper hangs on each kind of screen, and the plain measures of the hanging paper.
#include "Quillop/ScreenPaper/PaperGeometry.h"
#include "Quillop/ScreenPaper/PaperSlot.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// Builds a 1512 × 982 screen whose two top areas leave a centred gap as wide as the housing. For
// 212 points each side is (1512 - 212) / 2 = 650, so the gap runs from 650 to 862. y grows
// upwards, so the areas start at 982 - inset.
Screen screenWithHousing(double housing, double inset) {
    Screen screen;
    screen.frame = {0, 0, 1512, 982};
    screen.visibleFrame = {0, 0, 1512, 950};
    screen.scale = 2;
    const double side = (1512 - housing) / 2;
    screen.auxiliaryTopLeftArea = ScreenRect{0, 982 - inset, side, inset};
    screen.auxiliaryTopRightArea = ScreenRect{1512 - side, 982 - inset, side, inset};
    screen.safeAreaTopInset = inset;
    return screen;
}

TEST(PaperSlotTest, TheSlotOfEachKindOfScreen) {
    struct Case {
        const char* name;
        Screen screen;
        PaperSlot slot; // all but the screen
    };
    // A housing of 0 still gives two areas, meeting at 756, so both are cleared for a screen that
    // reports none.
    Screen plain = screenWithHousing(0, 0);
    plain.auxiliaryTopLeftArea.reset();
    plain.auxiliaryTopRightArea.reset();
    Screen oneArea = screenWithHousing(212, 32);
    oneArea.auxiliaryTopRightArea.reset();
    // With a housing the slot starts at the frame's top, 982, not at the visible top. 76 is 12
    // plus the 32-point inset at two dots a point, and an inset of 70 gives 152. 408 dots are 204
    // points, 8 fewer than the housing; the same sum gives 464 for 240 and 344 for 180, which the
    // limits turn into 444 and 384. The last number is 36 less the inset, but not below 0.
    const Case cases[] = {
        {"no housing: from the visible top, 444 dots", plain, {{}, 950, 756, 2, 444, 12, 0, 36}},
        {"a 212-point housing", screenWithHousing(212, 32), {{}, 982, 756, 2, 408, 76, 32, 4}},
        {"a 240-point housing is limited to 444 dots", screenWithHousing(240, 32), {{}, 982, 756, 2, 444, 76, 32, 4}},
        {"a 180-point housing is widened to 384 dots", screenWithHousing(180, 32), {{}, 982, 756, 2, 384, 76, 32, 4}},
        {"a deep housing leaves no zoomed lead", screenWithHousing(212, 70), {{}, 982, 756, 2, 408, 152, 70, 0}},
        {"one area beside the top is no housing", oneArea, {{}, 950, 756, 2, 444, 12, 0, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows leave the slot's screen as {}, but a slot carries the screen it was made from,
        // so that goes in before the comparison.
        PaperSlot expected = c.slot;
        expected.screen = c.screen;
        EXPECT_EQ(PaperSlot::of(c.screen), expected);
    }
    EXPECT_FALSE(PaperSlot::of(std::nullopt));
}

TEST(PaperGeometryTest, SizesAreWholePixelsAndThePullStaysInRange) {
    // Unzoomed, a row is half a point. 135 rows make 67.5 points, which is whole pixels at scale 2
    // but splits one at scale 1, so there it becomes 68.
    EXPECT_EQ(PaperGeometry::points(134, false, 2), 67);
    EXPECT_EQ(PaperGeometry::points(135, false, 2), 67.5);
    EXPECT_EQ(PaperGeometry::points(135, false, 1), 68);
    EXPECT_EQ(PaperGeometry::points(135, true, 1), 135);

    struct Case {
        double pull, height, room, clamped;
    };
    // The largest pull is height - (room - 44): 1500 - 856 = 644. A strip of 856 just fits and
    // cannot move; 857 can move one point.
    for (const Case& c : {Case{2000, 1500, 900, 644}, Case{100, 1500, 900, 100}, Case{-20, 1500, 900, 0},
                          Case{500, 800, 900, 0}, Case{10, 856, 900, 0}, Case{10, 857, 900, 1}})
        EXPECT_EQ(PaperGeometry::clampPull(c.pull, c.height, c.room), c.clamped) << c.pull << " " << c.height;

    struct Feed {
        bool empty;
        int length, lead, rows, fed;
        double seconds;
    };
    // An empty strip feeds its length with the lead counted as 12 at most: 198 - 76 + 12 = 134. A
    // later print feeds its rows and a 50-row separator, 30 + 50 = 80. The time is 80 rows a
    // second, held between 0.5 and 4 seconds.
    for (const Feed& f :
         {Feed{true, 134, 12, 100, 134, 1.675}, Feed{true, 198, 76, 100, 134, 1.675}, Feed{false, 0, 12, 30, 80, 1},
          Feed{true, 37, 12, 3, 37, 0.5}, Feed{true, 1034, 12, 1000, 1034, 4}}) {
        EXPECT_EQ(PaperGeometry::feedRows(f.empty, f.length, f.lead, f.rows), f.fed);
        EXPECT_DOUBLE_EQ(PaperGeometry::feedSeconds(f.fed), f.seconds);
    }
}

// The buttons sit on the separator above a print below the newest, halfway down to the newest print's top, but
// never closer than 8 points to the edge that hides the paper.
TEST(PaperGeometryTest, TheButtonsStandBesideThePrintTheyServe) {
    struct Case {
        const char* name;
        Vec2 paper;
        double printTop;
        bool newest;
        double rowHeight;
        double visibleTop;
        CanvasRect frame;
        // Runs from the lower of the print's top and the frame's bottom up to the frame's top, so
        // it leaves no gap between the print and its buttons.
        CanvasRect band;
    };
    // In the first row the middle of 166 and 214 is 190, less half of 28 gives 176. In the second
    // the separator spans 50 rows from 60, so its middle is 85 and the frame starts at 71. The
    // edge holds the third at 214 - 8 - 28 = 178.
    const Case cases[] = {
        {"newest", {236, 214}, 166, true, 1, 214, {148, 176, 176, 28}, {148, 166, 176, 38}},
        {"below the newest, on the separator above it",
         {236, 214},
         60,
         false,
         1,
         214,
         {148, 71, 176, 28},
         {148, 60, 176, 39}},
        {"below the newest, held under the top edge",
         {236, 214},
         180,
         false,
         1,
         214,
         {148, 178, 176, 28},
         {148, 178, 176, 28}},
        {"newest of a paper pulled up", {236, 400}, 100, true, 1, 214, {148, 143, 176, 28}, {148, 100, 176, 71}},
        {"beside a housing that hides 32 points",
         {236, 214},
         166,
         true,
         1,
         182,
         {148, 146, 176, 28},
         {148, 146, 176, 28}},
        {"halves round away from zero",
         {236.5, 214},
         166.5,
         true,
         1,
         214,
         {149, 176, 176, 28},
         {149, 166.5, 176, 37.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = PaperGeometry::buttonsPlace(c.paper, c.printTop, c.newest, c.rowHeight, c.visibleTop);
        EXPECT_EQ(place.frame, c.frame);
        EXPECT_EQ(place.band, c.band);
    }
}

TEST(ScreenSpaceTest, QtsCoordinatesTurnIntoTheScreenSpace) {
    // Qt's primary screen at (0, 0), 1512 × 982; a second screen to its left, lower.
    const QRectF primary(0, 0, 1512, 982);
    struct Case {
        QRectF qt;
        ScreenRect space;
    };
    // Qt's y runs down from the top and the screen space's runs up from the primary's bottom, so y
    // is 982 - (24 + 111) = 847. A screen reaching below the primary gets a negative y: 982 - 1300
    // = -318.
    for (const Case& c :
         {Case{{0, 0, 1512, 982}, {0, 0, 1512, 982}}, Case{{0, 24, 1512, 958}, {0, 0, 1512, 958}},
          Case{{631, 24, 250, 111}, {631, 847, 250, 111}}, Case{{-1920, 100, 1920, 1200}, {-1920, -318, 1920, 1200}}}) {
        EXPECT_EQ(ScreenSpace::fromQt(c.qt, primary), c.space);
        EXPECT_EQ(ScreenSpace::toQt(c.space, primary), c.qt);
    }
    // The primary's own offset counts too: x is 10 - 100 and y is (50 + 600) - 20.
    EXPECT_EQ(ScreenSpace::fromQt(QPointF(10, 20), QRectF(100, 50, 800, 600)), (ScreenPoint{-90, 630}));
    EXPECT_EQ(ScreenSpace::toQt(ScreenPoint{-90, 630}, QRectF(100, 50, 800, 600)), QPointF(10, 20));
    // Edges move outwards, not the size alone: 631.5 to 881.5 becomes 631 to 882, which is 251
    // wide.
    EXPECT_EQ(ScreenSpace::outward(QRectF(631.5, 24, 250, 110.5)), QRect(631, 24, 251, 111));
    EXPECT_EQ(ScreenSpace::outward(QRectF(10, 20.25, 5, 5)), QRect(10, 20, 5, 6));
}

} // namespace
