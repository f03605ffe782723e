/*
 * Checks how a print is taken off the hanging paper and thrown away: which styles suit its size,
 * how one is picked at random, and what each animation is handed. The first two tests call the
 * choosing functions directly. The rest drive a whole screen paper whose animations are replaced
 * by recorders, so a throw begins when the paper calls a driver and ends when the test calls the
 * stored closure. Time passes only through the manual clock, which lets a test look at the paper
 * before and after the print leaves the strip. The last test puts the standard animations back and
 * runs them to their end.
 */
#include "PrintRendering/PaperModels/RandomSource.h"
#include "Quillop/ScreenPaper/ScreenPaperTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quillop::test {
namespace {

// Hands out the given words in turn, then the last one again.
class Words final : public RandomSource {
public:
    // The list needs at least one word: the clamp in next() takes size() - 1, which would wrap
    // round for an empty one.
    explicit Words(std::vector<std::uint64_t> words) : words_(std::move(words)) {}
    std::uint64_t next() override {
        const std::uint64_t w = words_[std::min(used_, words_.size() - 1)];
        ++used_;
        return w;
    }

private:
    std::vector<std::uint64_t> words_;
    std::size_t used_ = 0;
};

// A word whose bounded draw below n gives i.
std::uint64_t drawing(std::uint64_t i, std::uint64_t n) {
    // The shift by 64 needs more than 64 bits. The word fits a draw that keeps the high 64 bits of
    // word × n: adding half a unit puts it in the middle of the range that yields i, clear of
    // rounding at either end. For i = 2 and n = 3 the word is 2.5/3 of 2^64, and times 3 that is
    // 2.5, which cuts down to 2. i must be below n, or the result no longer fits 64 bits.
    __extension__ using Wide = unsigned __int128;
    return std::uint64_t(((Wide(i) << 64) + (Wide(1) << 63)) / n);
}

using Style = ThrowAway::Style;

TEST(ThrowAwayTest, ChoicesSuitThePrint) {
    struct Case {
        int width;
        int length;
        bool fits;
        std::vector<Style> styles;
    };
    // The lengths are whole frames in rows, not just printed rows: 328 is a 300-row print and 528
    // a 500-row one, each with 6 rows above and 22 below. The pair 119 and 120 pins the shortest
    // length that may become a plane.
    const std::vector<Case> cases = {
        {444, 328, true, {ThrowAway::plane, ThrowAway::fire, ThrowAway::toss}},
        {444, 528, true, {ThrowAway::shredder, ThrowAway::plane, ThrowAway::fire, ThrowAway::toss}},
        {444, 444, false, {ThrowAway::shredder, ThrowAway::fire, ThrowAway::toss}},
        {444, 100, true, {ThrowAway::fire, ThrowAway::toss}},
        {444, 119, true, {ThrowAway::fire, ThrowAway::toss}},
        {444, 120, true, {ThrowAway::plane, ThrowAway::fire, ThrowAway::toss}},
        {100, 2000, true, {ThrowAway::shredder, ThrowAway::fire, ThrowAway::toss}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " × " << c.length << (c.fits ? " on screen" : " off screen"));
        EXPECT_EQ(ThrowAway::choices(c.width, c.length, c.fits), c.styles);
    }
}

TEST(ThrowAwayTest, APickAvoidsTheLastStyleWithAUniformIndex) {
    const std::vector<Style> three{ThrowAway::plane, ThrowAway::fire, ThrowAway::toss};
    struct Case {
        std::vector<Style> choices;
        std::optional<Style> avoiding;
        std::uint64_t word;
        std::optional<Style> picked;
    };
    // The index counts within what is left once the avoided style is gone, so the bound drops from
    // 3 to 2. Without fire, plane and toss remain and index 1 gives toss; without plane, index 0
    // gives fire.
    const std::vector<Case> cases = {
        {three, std::nullopt, drawing(0, 3), ThrowAway::plane},
        {three, std::nullopt, drawing(2, 3), ThrowAway::toss},
        {three, ThrowAway::fire, drawing(1, 2), ThrowAway::toss},
        {three, ThrowAway::plane, drawing(0, 2), ThrowAway::fire},
        // Nothing left but the avoided style: the choices themselves.
        {{ThrowAway::fire}, ThrowAway::fire, drawing(0, 1), ThrowAway::fire},
        {{}, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        Words words({c.word});
        EXPECT_EQ(ThrowAway::pick(c.choices, c.avoiding, words), c.picked);
    }
}

// What each animation was handed, and the closures that end them.
struct Recorded {
    std::vector<ThrowDrivers::Sheet> fires, planes, tosses;
    std::vector<Vec2> thrownFrom;
    std::vector<double> floors;
    std::vector<ThrowDrivers::Shred> shreds;
    std::vector<ThrowDrivers::Done> done;
    // Whether the display-driven animations start.
    bool starts = true;
};

// The drivers keep a reference to r, so r must outlive them. Assigning a fresh value to r is fine:
// the same object goes on recording, without new drivers.
ThrowDrivers recording(Recorded& r) {
    ThrowDrivers drivers;
    // A refused start returns null and drops the closure, so an entry in done means that an
    // animation really began. The sheet is recorded before this is asked, and so appears even for
    // a refusal. The shared int is only a non-null handle.
    const auto running = [&r](ThrowDrivers::Done done) -> ThrowDrivers::Running {
        if (!r.starts) return nullptr;
        r.done.push_back(std::move(done));
        return std::make_shared<int>(0);
    };
    drivers.fire = [&r, running](const ThrowDrivers::Sheet& s, ThrowDrivers::Done done, RandomSource&) {
        r.fires.push_back(s);
        return running(std::move(done));
    };
    drivers.plane = [&r, running](const ThrowDrivers::Sheet& s, Vec2 from, ThrowDrivers::Done done, RandomSource&) {
        r.planes.push_back(s);
        r.thrownFrom.push_back(from);
        return running(std::move(done));
    };
    drivers.toss = [&r, running](const ThrowDrivers::Sheet& s, double floor, ThrowDrivers::Done done, RandomSource&) {
        r.tosses.push_back(s);
        r.floors.push_back(floor);
        return running(std::move(done));
    };
    // Shredding returns no handle, so it has no way to refuse and ignores starts.
    drivers.shred = [&r](const ThrowDrivers::Shred& s, ThrowDrivers::Done done, RandomSource&) {
        r.shreds.push_back(s);
        r.done.push_back(std::move(done));
    };
    return drivers;
}

class ScreenPaperThrowTest : public ScreenPaperTest {
protected:
    ScreenPaperThrowTest() { record(); }

    // Has to be called again after remake, because the new paper knows neither these drivers nor
    // this source of words.
    void record() {
        paper->throwDrivers = recording(recorded);
        paper->random = &words;
    }
    // Index 0 is the newest print. The reference points into the strip, so don't hold it across a
    // change of the strip.
    const ScreenPaper::Hanging& print(int i) const { return paper->strip().prints()[std::size_t(i)]; }
    // Zooms the paper in under a resting pointer.
    void zoomIn() {
        // The pointer must rest before the paper zooms, hence the second of clock time. A failed
        // assertion here leaves only this helper, not the test that called it.
        hover(onThePaper());
        advance(1);
        ASSERT_TRUE(paper->zoomed());
    }

    Recorded recorded;
    Words words{{drawing(0, 4)}};
};

TEST_F(ScreenPaperThrowTest, TheStylesOnOfferFollowThePrintsFrame) {
    // On this screen 12 rows lie above the first print, so the frame takes its full 6 of them: 300
    // + 22 + 6 = 328 rows, or 164 points at half a point a row.
    hang(300);
    std::optional<ScreenPaper::PrintFrame> frame = paper->printFrame(print(0));
    ASSERT_TRUE(frame);
    // The oldest print's frame runs to the strip's end: its rows and the tail and edge, 6 rows above it.
    EXPECT_EQ(frame->rows.count(), 300 + 22 + (paper->topRows() >= 6 ? 6 : paper->topRows()));
    EXPECT_EQ(ThrowAway::choices(paper->slot()->width, frame->rows.count(), true),
              (std::vector<Style>{ThrowAway::plane, ThrowAway::fire, ThrowAway::toss}));
    // The rectangle is that part of the paper: its lower edge is the paper's.
    const ScreenRect panel = paper->panel()->frame();
    const CanvasRect sheet = paper->view()->paper()->frame();
    EXPECT_NEAR(frame->rect.minY(), panel.minY() + sheet.minY(), 1e-9);
    EXPECT_NEAR(frame->rect.width, sheet.width, 1e-9);
    EXPECT_NEAR(frame->rect.height, frame->rows.count() * 0.5, 1e-9);

    hang(500);
    frame = paper->printFrame(print(0));
    ASSERT_TRUE(frame);
    // A newer print's frame: 6 rows above, its rows, 22 below.
    EXPECT_EQ(frame->rows.count(), 6 + 500 + 22);
    EXPECT_EQ(ThrowAway::choices(paper->slot()->width, frame->rows.count(), true).size(), 4u);
}

TEST_F(ScreenPaperThrowTest, TheAutomaticStyleNeverRepeatsAndNeverFoldsAShortPrint) {
    // 72 + 22 + 6 = 100 rows, under the 120 a plane needs, which leaves fire and toss. With the
    // last style avoided, only one remains from the second throw on, whatever the draw.
    hang(72);
    ASSERT_EQ(paper->printFrame(print(0))->rows.count(), 100);
    // Every draw lands on the first or last choice in turn.
    std::vector<std::uint64_t> script;
    for (int i = 0; i < 40; ++i) script.push_back(i % 2 ? ~std::uint64_t(0) : 0);
    Words turns(script);
    paper->random = &turns;
    std::optional<Style> last;
    for (int i = 0; i < 40; ++i) {
        const Style style = paper->automaticThrow(print(0));
        EXPECT_NE(style, ThrowAway::plane);
        EXPECT_NE(std::optional<Style>(style), last);
        // The clock stands still throughout the loop, so the same print can be thrown forty times.
        paper->throwAway(print(0), style, {});
        EXPECT_EQ(paper->lastThrow(), style);
        last = style;
        // The recorded throw ends at once; the print's removal is not yet due.
        recorded.done.back()();
        recorded.done.clear();
    }
}

TEST_F(ScreenPaperThrowTest, WithoutASlotTheAutomaticStyleIsFire) {
    remake({});
    // Built by hand, since with no screen there is no strip to hang it on, and no slot whose width
    // could decide the choices.
    ScreenPaper::Hanging nowhere{printOf(300), Date{}};
    EXPECT_EQ(paper->automaticThrow(nowhere), ThrowAway::fire);
}

TEST_F(ScreenPaperThrowTest, ShreddingTheOnlyPrintTakesTheWholePaperAndHidesItAMomentLater) {
    struct Case {
        double scale;
        int gap;
    };
    for (const Case c : {Case{2, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.scale);
        Screen screen = laptopScreen();
        screen.scale = c.scale;
        remake({screen});
        // Empties the records of the previous pass, so that the count of one shred below speaks
        // for this paper alone.
        recorded = {};
        record();
        hang(600);
        const int t = paper->topRows();
        // At 2 pixels a point this is 12 + 600 + 22 = 634 rows: the whole frame is 317 points
        // tall, and the length to shred, without the top rows, 311.
        const int L = paper->strip().length(t);
        paper->discard(print(0), ThrowAway::shredder);
        ASSERT_EQ(recorded.shreds.size(), 1u);
        const ThrowDrivers::Shred& shred = recorded.shreds[0];
        EXPECT_TRUE(shred.wholeStrip);
        EXPECT_EQ(shred.gap, c.gap);
        EXPECT_EQ(shred.sheet->height(), paper->shownPicture().height());
        EXPECT_NEAR(shred.length, (L - t) * 0.5, 1e-9);
        EXPECT_NEAR(shred.frame.height, L * 0.5, 1e-9);
        EXPECT_NEAR(shred.edge, 3, 1e-9);
        EXPECT_EQ(shred.fall, 220);
        EXPECT_TRUE(paper->isDiscarding());
        EXPECT_FALSE(paper->view()->buttons().isShown);

        // The two steps bracket the removal: the print still hangs after 25 ms and is gone by 35
        // ms. The panel hides then too, while the throw itself stays open until the shredder
        // reports its end.
        advance(0.025);
        EXPECT_EQ(paper->strip().count(), 1);
        advance(0.01);
        EXPECT_TRUE(paper->strip().isEmpty());
        EXPECT_FALSE(paper->panel()->isVisible());
        // The shredder's end closes the throw.
        recorded.done[0]();
        EXPECT_FALSE(paper->isDiscarding());
    }
}

TEST_F(ScreenPaperThrowTest, ShreddingOneOfSeveralTakesItsTornPicture) {
    hang(200);
    hang(500);
    // Taken before the discard, while the print still hangs, to compare with what the shredder
    // receives.
    const std::optional<ScreenPaper::TornPicture> torn = paper->tornPicture(print(0));
    ASSERT_TRUE(torn);
    paper->discard(print(0), ThrowAway::shredder);
    ASSERT_EQ(recorded.shreds.size(), 1u);
    const ThrowDrivers::Shred& shred = recorded.shreds[0];
    EXPECT_FALSE(shred.wholeStrip);
    EXPECT_EQ(shred.sheet, shred.strips);
    EXPECT_EQ(*shred.sheet, *torn->picture);
    EXPECT_NEAR(shred.length, torn->frame.height, 1e-9);
    advance(0.04);
    EXPECT_EQ(paper->strip().count(), 1);
    EXPECT_TRUE(paper->panel()->isVisible());
}

TEST_F(ScreenPaperThrowTest, AZoomedThrowUnzoomsFirstAndFliesFromWhereThePointerWasAsked) {
    hang(300);
    zoomIn();
    const ScreenPoint asked = pointer->at;
    paper->discard(print(0), ThrowAway::plane);
    EXPECT_FALSE(paper->zoomed());
    // Moves the pointer during the wait for the unzoom, which ends between 0.24 and 0.26 s. A
    // start point read only when the plane takes off would be (5, 5).
    pointer->at = {5, 5};
    advance(0.24);
    EXPECT_TRUE(recorded.planes.empty());
    advance(0.02);
    ASSERT_EQ(recorded.planes.size(), 1u);
    // The canvas spans the screen from its bottom: canvas points are screen points.
    EXPECT_NEAR(recorded.thrownFrom[0].x, asked.x, 1e-9);
    EXPECT_NEAR(recorded.thrownFrom[0].y, asked.y, 1e-9);
    EXPECT_TRUE(recorded.planes[0].stub);
    EXPECT_EQ(paper->lastThrow(), ThrowAway::plane);
}

TEST_F(ScreenPaperThrowTest, FireAndTossGetThePartAboveTheScreensBottom) {
    // 12 + 2400 + 22 rows make 1217 points, more than the 958 from the visible top down to the
    // screen's bottom, so the paper's lower end hangs about 259 points below it.
    hang(2400);
    const std::optional<ScreenPaper::TornPicture> torn = paper->tornPicture(print(0));
    ASSERT_TRUE(torn);
    ASSERT_LT(torn->frame.minY(), 0);
    for (const Style style : {ThrowAway::fire, ThrowAway::toss}) {
        SCOPED_TRACE(style);
        // Also leaves floors with the toss's entry alone after the loop, which is why toss must
        // come last in the list.
        recorded = {};
        paper->throwAway(print(0), style, {});
        const std::vector<ThrowDrivers::Sheet>& sheets = style == ThrowAway::fire ? recorded.fires : recorded.tosses;
        ASSERT_EQ(sheets.size(), 1u);
        // Down to 10 points below the bottom: the canvas starts at the screen's bottom.
        EXPECT_NEAR(sheets[0].frame.minY(), -10, 1e-9);
        EXPECT_LT(sheets[0].picture->height(), torn->picture->height());
        recorded.done[0]();
    }
    // The laptop's free area reaches down to its bottom: the bin stands on it.
    EXPECT_NEAR(recorded.floors.at(0), 0, 1e-9);
}

TEST_F(ScreenPaperThrowTest, AThrowThatCannotStartLeavesThePrintHanging) {
    // A print too long for a picture of the paper: nothing to tear.
    hang(160000);
    ASSERT_FALSE(paper->tornPicture(print(0)));
    for (const Style style : ThrowAway::allCases) {
        SCOPED_TRACE(style);
        paper->discard(print(0), style);
        EXPECT_FALSE(paper->isDiscarding());
        // Well past the delay after which a started throw takes its print off the strip, so a
        // removal left pending would show.
        advance(0.1);
        EXPECT_EQ(paper->strip().count(), 1);
    }
    EXPECT_TRUE(recorded.done.empty());
}

TEST_F(ScreenPaperThrowTest, AnAnimationThatGivesNothingRecovers) {
    hang(300);
    recorded.starts = false;
    // The shredder is left out because its driver cannot report a failed start.
    for (const Style style : {ThrowAway::fire, ThrowAway::toss, ThrowAway::plane}) {
        paper->discard(print(0), style);
        EXPECT_FALSE(paper->isDiscarding());
        EXPECT_FALSE(paper->thrown());
    }
    advance(0.1);
    EXPECT_EQ(paper->strip().count(), 1);
    EXPECT_TRUE(paper->panel()->isVisible());
}

TEST_F(ScreenPaperThrowTest, TheRealAnimationsTakeThePrintAwayAndEndTheThrow) {
    paper->throwDrivers = ThrowDrivers::standard();
    for (const Style style : {ThrowAway::fire, ThrowAway::plane, ThrowAway::shredder}) {
        SCOPED_TRACE(style);
        hang(500);
        hang(160);
        const int before = paper->strip().count();
        // Index 1 is the 500-row print just hung, with the 160-row one above it. Each pass leaves
        // one print more behind, so the count is compared with before rather than with a fixed
        // number.
        paper->discard(print(1), style);
        EXPECT_TRUE(paper->isDiscarding());
        // Only the animations that return a handle show up in thrown(); a shredding is known by
        // isDiscarding() alone.
        EXPECT_EQ(bool(paper->thrown()), style != ThrowAway::shredder);
        advance(0.04);
        EXPECT_EQ(paper->strip().count(), before - 1);
        // At most 20 seconds of frames, so an animation that never ends fails the next check
        // instead of looping forever.
        for (int i = 0; i < 60 * 20 && paper->isDiscarding(); ++i) advance(1.0 / 60);
        EXPECT_FALSE(paper->isDiscarding());
        EXPECT_FALSE(paper->thrown());
        EXPECT_TRUE(paper->panel()->isVisible());
    }
}

} // namespace
} // namespace quillop::test
