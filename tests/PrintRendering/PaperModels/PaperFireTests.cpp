/*
 * Checks a simulated burning of a printed picture: which inputs are accepted, when each cell is
 * planned to light and crumble, and what advancing by frame times draws. The plan is read from
 * lit() and crumbles(), and the state after advance() is compared with it by counting the cells
 * whose time has come. A picture, a block size and a seed fix the whole course, so equal fires
 * given equal frame times must draw equal pixels. Random state and particles carry over from frame
 * to frame, so the order and length of the advances matter.
 */
#include "PrintRendering/PaperModels/PaperFire.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace quillop;
using quillop::test::digest;
using quillop::test::printLikePicture;

namespace {

// The digests in the last test hold only for this seed; a new value needs new digests.
constexpr std::uint64_t fireSeed = 0x5EED0F1AE;

PaperFire makeFire(int width, int height, int block, std::uint64_t s = fireSeed) {
    auto fire = PaperFire::make(printLikePicture(width, height), block, s);
    EXPECT_TRUE(fire.has_value());
    return *fire;
}

TEST(PaperFireTest, CanvasHasRoomForFlamesAboveAndAshBelow) {
    // The canvas adds 48 on either side, 48 + 444 + 48 = 540, and 128 above and 140 below the
    // sheet, 128 + 600 + 140 = 868.
    const PaperFire fire = makeFire(444, 600, 2);
    EXPECT_EQ(fire.width(), 540);
    EXPECT_EQ(fire.height(), 868);
    EXPECT_EQ(fire.sheet(), (PaperFire::Sheet{48, 128, 444, 600}));
    EXPECT_EQ(fire.columns(), 222);
    EXPECT_EQ(fire.rows(), 300);

    // Cells cut off by the right or bottom edge still count: 7 / 3 rounds up to 3 columns and 5 /
    // 3 to 2 rows.
    const PaperFire ragged = makeFire(7, 5, 3);
    EXPECT_EQ(ragged.columns(), 3);
    EXPECT_EQ(ragged.rows(), 2);

    const PaperFire thin = makeFire(1, 40, 1);
    EXPECT_EQ(thin.columns(), 1);
    EXPECT_EQ(thin.lit().size(), 40u);
}

TEST(PaperFireTest, RefusesEmptyPicturesBadBlocksAndHugeCanvases) {
    EXPECT_FALSE(PaperFire::make(RgbaPicture(0, 10), 1, fireSeed));
    EXPECT_FALSE(PaperFire::make(RgbaPicture(10, 0), 1, fireSeed));
    EXPECT_FALSE(PaperFire::make(printLikePicture(10, 10), 0, fireSeed));
    EXPECT_FALSE(PaperFire::make(printLikePicture(10, 10), -2, fireSeed));
    // The picture stays small, so the block size alone has to cause the refusal. 1 << 30 still
    // fits an int, but twice that no longer does, so sizes derived from it must not wrap round to
    // something acceptable.
    EXPECT_FALSE(PaperFire::make(printLikePicture(10, 10), 1 << 20, fireSeed));
    EXPECT_FALSE(PaperFire::make(printLikePicture(10, 10), 1 << 30, fireSeed));
}

TEST(PaperFireTest, TallerPrintsBurnSlowerWithinTwoToThree) {
    struct Case {
        int rows;
        float spread;
    };
    for (const Case& c : {Case{1, 2}, Case{120, 2}, Case{420, 3}, Case{5000, 3}})
        EXPECT_EQ(PaperFire::spread(c.rows), c.spread) << c.rows;
    // The limits are reached exactly at 120 and 420 rows; one row inside them the spread must
    // already differ.
    EXPECT_GT(PaperFire::spread(121), 2.0f);
    EXPECT_LT(PaperFire::spread(419), 3.0f);
}

TEST(PaperFireTest, PlanLightsEveryCellAfterAFifthOfASecondAndCrumblesItSoonAfter) {
    const PaperFire fire = makeFire(90, 140, 2);
    // 140 / 2 = 70 rows give a spread of 2, so no cell may light later than 0.1 + 1.05 * 2 = 2.2
    // s.
    const float most = 0.1f + 1.05f * PaperFire::spread(fire.rows());
    for (std::size_t i = 0; i < fire.lit().size(); ++i) {
        EXPECT_GE(fire.lit()[i], 0.1f);
        EXPECT_LE(fire.lit()[i], most);
        const float wait = fire.crumbles()[i] - fire.lit()[i];
        EXPECT_GE(wait, 0.219f);
        EXPECT_LE(wait, 0.521f);
    }
    // The cells are visited in the order of a stable sort by time.
    for (const auto* times : {&fire.lit(), &fire.crumbles()}) {
        std::vector<int> order(times->size());
        // Starting from index order makes the stable sort leave cells with equal times in index
        // order, which pins down ties as well.
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return (*times)[std::size_t(a)] < (*times)[std::size_t(b)]; });
        EXPECT_EQ(times == &fire.lit() ? fire.byLit() : fire.byCrumbling(), order);
    }
    // The fire starts at the bottom: the bottom row lights first on average.
    const auto rowMean = [&](int r) {
        float sum = 0;
        // Cells are stored row by row, so cell (c, r) is at r * columns + c.
        for (int c = 0; c < fire.columns(); ++c) sum += fire.lit()[std::size_t(r * fire.columns() + c)];
        return sum / float(fire.columns());
    };
    EXPECT_LT(rowMean(fire.rows() - 1), rowMean(0));
}

TEST(PaperFireTest, FirstAdvanceWithNoTimeOnlyDrawsTheFlicker) {
    PaperFire fire = makeFire(40, 60, 2);
    // This is a copy of the generator. After one draw from it, equality with the fire's own
    // generator shows that advance(0) took exactly one word.
    Seeded expected = fire.random();
    const std::uint64_t word = expected.next();
    const RgbaPicture before = fire.image();
    fire.advance(0);
    EXPECT_EQ(fire.flicker(), word);
    EXPECT_EQ(fire.random(), expected);
    EXPECT_EQ(fire.time(), 0);
    EXPECT_EQ(fire.litCount(), 0);
    EXPECT_TRUE(fire.particles().empty());
    EXPECT_FALSE(fire.isOut());
    EXPECT_EQ(fire.image(), before);
}

TEST(PaperFireTest, BeforeTheFireTheCanvasIsThePictureOnTheSheet) {
    const RgbaPicture picture = printLikePicture(30, 20);
    const PaperFire fire = *PaperFire::make(picture, 2, fireSeed);
    const RgbaPicture canvas = fire.image();
    for (int y = 0; y < fire.height(); ++y)
        for (int x = 0; x < fire.width(); ++x) {
            // The ranges are half open: 48 + 30 = 78 and 128 + 20 = 148 are the first pixels past
            // the sheet.
            const bool onSheet = x >= 48 && x < 78 && y >= 128 && y < 148;
            const std::uint8_t* got = canvas.pixels().data() + canvas.offset(x, y);
            if (onSheet)
                ASSERT_EQ(std::memcmp(got, picture.pixels().data() + picture.offset(x - 48, y - 128), 4), 0);
            else
                ASSERT_EQ(got[3], 0);
        }
}

TEST(PaperFireTest, CellsLightAndCrumbleExactlyWhenTheirTimeHasComeAndTheFireEnds) {
    PaperFire fire = makeFire(60, 90, 2);
    const auto count = [](const std::vector<float>& times, float t) {
        return int(std::count_if(times.begin(), times.end(), [&](float v) { return v <= t; }));
    };
    const int cells = int(fire.lit().size());
    int frames = 0;
    bool sawLingeringSpark = false;
    // The frame limit keeps a fire that never ends from hanging the test; the check after the loop
    // then fails instead.
    while (!fire.isOut() && frames < 2000) {
        // Long frames are mixed in, at frames 0, 7, 14 and so on, so that many cells come due
        // within a single advance.
        fire.advance(frames % 7 == 0 ? 0.1 : 1.0 / 60);
        ++frames;
        // The planned times are floats, so the clock is narrowed before comparing; a cell whose
        // time equals it counts as due.
        const float t = float(fire.time());
        ASSERT_EQ(fire.litCount(), count(fire.lit(), t)) << "at " << t;
        ASSERT_EQ(fire.crumbledCount(), count(fire.crumbles(), t)) << "at " << t;
        for (const PaperFire::Particle& p : fire.particles()) {
            ASSERT_TRUE(p.x >= 0 && p.x < fire.width() && p.y >= 0 && p.y < fire.height());
            ASSERT_LT(p.age, p.life);
        }
        // Crumbling the last cell does not end the fire: it burns on while particles live. The
        // flag proves that this state was really met, as otherwise the check inside might never
        // run.
        if (fire.crumbledCount() == cells && !fire.isOut()) {
            ASSERT_FALSE(fire.particles().empty());
            sawLingeringSpark = true;
        }
    }
    ASSERT_TRUE(fire.isOut());
    EXPECT_EQ(fire.crumbledCount(), cells);
    EXPECT_TRUE(fire.particles().empty());
    EXPECT_TRUE(sawLingeringSpark);

    // Once out, the fire stays as it is.
    const Seeded random = fire.random();
    const double time = fire.time();
    fire.advance(0.1);
    EXPECT_EQ(fire.random(), random);
    EXPECT_EQ(fire.time(), time);
    // Nothing is left of the paper.
    const RgbaPicture last = fire.image();
    EXPECT_TRUE(std::all_of(last.pixels().begin(), last.pixels().end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(PaperFireTest, SparksRiseAndAshFalls) {
    PaperFire fire = makeFire(120, 160, 2, 11);
    int sparks = 0;
    int ash = 0;
    while (!fire.isOut()) {
        fire.advance(0.05);
        for (const PaperFire::Particle& p : fire.particles()) {
            // Particles younger than 0.2 are skipped, as their speed at birth need not have
            // settled yet.
            if (p.age < 0.2) continue;
            (p.ember ? sparks : ash)++;
            if (p.ember) {
                // y grows downwards, so a negative speed is a rise.
                EXPECT_LT(p.speed.y, 0);
            } else {
                // Ash may still drift upwards a little, but slower than 12 * 2 = 24.
                EXPECT_GT(p.speed.y, -12.0 * 2);
            }
        }
    }
    // Without these counts the test would pass even if one kind of particle never appeared.
    EXPECT_GT(sparks, 0);
    EXPECT_GT(ash, 0);
}

TEST(PaperFireTest, FramesAtFixedTimesAreFixedBySeed) {
    // Digests of the whole canvas, advanced in display frames of 1/60 s from the start.
    struct Checkpoint {
        int frame;
        std::uint64_t digest;
    };
    const Checkpoint checkpoints[] = {
        {0, 0xdd2af5cc3dbafb6e},  {30, 0x2faa860becfe2c44},  {60, 0xd97276b7442045f4},
        {90, 0xa88ad58f76d39dd7}, {150, 0xe4347aaf1b03e116}, {240, 0x9cb897eb4f1f5d9e},
    };
    PaperFire fire = makeFire(96, 128, 2);
    PaperFire twin = makeFire(96, 128, 2);
    PaperFire other = makeFire(96, 128, 2, fireSeed + 1);
    // Frames drawn in turn into one picture, which starts the wrong size, then holds the frame before.
    RgbaPicture reused(3, 3, std::vector<std::uint8_t>(36, 0xAB));
    const std::uint8_t* memory = nullptr;
    int frame = 0;
    for (const Checkpoint& c : checkpoints) {
        // The frame number runs on across checkpoints, so going from 30 to 60 advances 30 more
        // frames, not 60.
        for (; frame < c.frame; ++frame) {
            fire.advance(1.0 / 60);
            twin.advance(1.0 / 60);
            other.advance(1.0 / 60);
        }
        const RgbaPicture image = fire.image();
        EXPECT_EQ(image, twin.image());
        fire.image(reused);
        EXPECT_EQ(reused, image);
        // The first drawing may reallocate, since the picture starts at 3 × 3; from the second on
        // the size fits and the buffer must stay.
        if (memory != nullptr) EXPECT_EQ(reused.pixels().data(), memory) << "drawn into the same memory";
        memory = reused.pixels().data();
        // Seeds can only be told apart while something burns. At frame 0 both canvases show the
        // untouched picture, and at frame 240, or 4 s, the paper is gone in both: 64 rows crumble
        // by 2.2 + 0.521 s at the latest.
        if (frame >= 30 && frame <= 150) {
            EXPECT_NE(image, other.image());
        }
        EXPECT_EQ(digest(image), c.digest) << "frame " << c.frame << " = 0x" << std::hex << digest(image);
    }
}

} // namespace
