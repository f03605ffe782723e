/*
 * Checks random draws and lattice noise against values that can be worked out by hand. The
 * randomDraw functions read their words from ScriptedWords, so a test fixes the result and,
 * through used(), how many words a rejection cost; asking for more words than were listed fails
 * the test by itself. Seeded is held to fixed SplitMix64 output first, then to those same
 * functions. The system draws cannot be replayed, so they are held to their ranges and contracts.
 */
#include "PrintRendering/PaperModels/Noise.h"
#include "PrintRendering/PaperModels/RandomDraws.h"
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/Seeded.h"
#include "WordSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillop;
using quillop::test::ScriptedWords;

namespace {

constexpr std::uint64_t allOnes = ~std::uint64_t(0);

TEST(SeededTest, SeedZeroYieldsTheSplitMix64WordsFromTwoGammaOn) {
    // Reference SplitMix64 from state 0 gives e220a8397b1dcdaf first; a seed of 0 starts one step later.
    Seeded random(0);
    EXPECT_EQ(random.next(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(random.next(), 0x06C45D188009454Fu);
    EXPECT_EQ(random.next(), 0xF88BB8A8724C81ECu);
    EXPECT_EQ(random.next(), 0x1B39896A51A8749Bu);
    // One gamma mixed on its own is the reference's first word, the one a seed of 0 skips, so a
    // wrong mixer and a wrong starting step fail differently.
    EXPECT_EQ(mix64(goldenGamma), 0xE220A8397B1DCDAFu);
}

TEST(SeededTest, CopiesRepeatTheSequence) {
    Seeded a(12345);
    a.next();
    // Copying after a draw shows that the copy takes over the current position, not just the seed.
    Seeded b = a;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.next(), b.next());
}

TEST(RandomDrawTest, BelowTakesTheHighWordOfTheProductAndRejectsTheBiasedLowEnd) {
    // n = 2^63 + 1: the rejection threshold is 2^63 − 1, so the word 2 (low product 2) is drawn again.
    const std::uint64_t n = (std::uint64_t(1) << 63) + 1;
    ScriptedWords words({2, 5});
    // 2n = 2^64 + 2 has low word 2 and is rejected; 5n = 2 · 2^64 + 2^63 + 5 has a low word above
    // the threshold, and its high word 2 is the result.
    EXPECT_EQ(randomDraw::below(words, n), 2u);
    EXPECT_EQ(words.used(), 2u);

    ScriptedWords plain({allOnes});
    // 10 · (2^64 − 1) = 9 · 2^64 + (2^64 − 10): the high word is 9 and the low word is far too
    // large to be rejected.
    EXPECT_EQ(randomDraw::below(plain, 10), 9u);
    EXPECT_EQ(plain.used(), 1u);

    // n = 3: only the word 0 has a low product below the threshold 1.
    ScriptedWords zeroFirst({0, 0, allOnes});
    EXPECT_EQ(randomDraw::below(zeroFirst, 3), 2u);
    EXPECT_EQ(zeroFirst.used(), 3u);
}

TEST(RandomDrawTest, BelowOneIsZeroAndStillTakesOneWord) {
    // With n = 1 the threshold is 0, so even the word 0 is accepted. Spending a word anyway keeps
    // the position in the sequence independent of the bound.
    ScriptedWords words({0, 77});
    EXPECT_EQ(randomDraw::below(words, 1), 0u);
    EXPECT_EQ(randomDraw::below(words, 1), 0u);
    EXPECT_EQ(words.used(), 2u);
    EXPECT_EQ(systemRandomBelow(1), 0u);
}

TEST(RandomDrawTest, ThirtyTwoBitFormUsesTheLowHalfOfEachWord) {
    // The high half of each word is ignored; 0 is rejected for n = 3 (threshold 1).
    ScriptedWords words({0xFFFFFFFF00000000u, 0x00000000FFFFFFFFu});
    EXPECT_EQ(randomDraw::below32(words, 3), 2u);
    EXPECT_EQ(words.used(), 2u);
}

TEST(RandomDrawTest, UniformScalesTheLow53BitsAndRedrawsAResultEqualToTheTop) {
    // The eleven high bits are set to show that they do not count: what is left is 2^52 / 2^53 =
    // 0.5.
    ScriptedWords half({std::uint64_t(1) << 52 | 0xFFE0000000000000u});
    EXPECT_EQ(randomDraw::uniform(half, 0.0, 1.0), 0.5);

    // The largest unit, 1 − 2^−53, never reaches 1 on [0, 1) ...
    const std::uint64_t largest = (std::uint64_t(1) << 53) - 1;
    ScriptedWords top({largest});
    EXPECT_LT(randomDraw::uniform(top, 0.0, 1.0), 1.0);
    // ... but on [1, 2) it rounds to 2, which is drawn again.
    ScriptedWords rounding({largest, 0});
    // 2 − 2^−53 lies halfway between two doubles and ties to the even one, 2. The redraw then
    // takes the word 0, which gives the bottom of the range.
    EXPECT_EQ(randomDraw::uniform(rounding, 1.0, 2.0), 1.0);
    EXPECT_EQ(rounding.used(), 2u);
}

TEST(RandomDrawTest, ClosedReachesTheTopExactlyOnlyFromTheLastBoundedValue) {
    ScriptedWords top({allOnes});
    EXPECT_EQ(randomDraw::closed(top, 0.15, 0.85), 0.85);
    ScriptedWords bottom({0x100}); // high word 0, low word above the threshold
    EXPECT_EQ(randomDraw::closed(bottom, 0.15, 0.85), 0.15);
    ScriptedWords middle({std::uint64_t(1) << 63});
    // The expected value is 2^52 / 2^53 · 2 − 1 = 0, the middle of the range.
    EXPECT_EQ(randomDraw::closed(middle, -1.0, 1.0), double(std::uint64_t(1) << 52) * 0x1p-53 * 2.0 - 1.0);

    ScriptedWords floatTop({0xFFFFFFFFu});
    EXPECT_EQ(randomDraw::closedFloat(floatTop, 0.25f, 0.75f), 0.75f);
    ScriptedWords floatHalf({0x80000000u});
    EXPECT_EQ(randomDraw::closedFloat(floatHalf, 0.25f, 0.75f), 0.5f);
}

TEST(RandomDrawTest, CoinIsTrueWhenBit17IsClear) {
    // The third word has every bit but 17 set, so a coin that looked at another bit would come out
    // false.
    ScriptedWords words({0, std::uint64_t(1) << 17, ~(std::uint64_t(1) << 17)});
    EXPECT_TRUE(randomDraw::coin(words));
    EXPECT_FALSE(randomDraw::coin(words));
    EXPECT_TRUE(randomDraw::coin(words));
}

TEST(RandomDrawTest, SeededDrawsAreTheSharedDrawsOverItsWords) {
    Seeded a(99);
    Seeded b(99);
    EXPECT_EQ(a.below(1000), randomDraw::below(b, 1000));
    EXPECT_EQ(a.uniform(2, 3), randomDraw::uniform(b, 2.0, 3.0));
    EXPECT_EQ(a.closed(-5, 5), randomDraw::closed(b, -5.0, 5.0));
    EXPECT_EQ(a.closedFloat(1, 2), randomDraw::closedFloat(b, 1.0f, 2.0f));
    // Equal end states show that each pair of draws also used up the same number of words.
    EXPECT_EQ(a, b);
}

TEST(RandomDrawTest, SystemDrawsStayInRange) {
    for (int i = 0; i < 200; ++i) {
        EXPECT_LT(systemRandomBelow(7), 7u);
        const double u = systemUniform(-2, 3);
        EXPECT_GE(u, -2);
        EXPECT_LT(u, 3);
    }
}

TEST(RandomDeathTest, ContractBreaksStopTheProgram) {
    EXPECT_DEATH(systemRandomBelow(0), "bound");
    EXPECT_DEATH(systemUniform(1, 1), "range");
    // Both ends are finite here, but their difference overflows to infinity.
    EXPECT_DEATH(systemUniform(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()), "range");
    EXPECT_DEATH(Noise{1}.value(std::nan(""), 0), "noise");
    // 1e300 is finite too, yet far beyond any 64-bit lattice index.
    EXPECT_DEATH(Noise{1}.value(0, 1e300), "noise");
}

TEST(Unit24Test, TakesTheTopBitsOfTheMixedWord) {
    EXPECT_EQ(unit24(0), 0.0f);
    const std::uint64_t z = 0x0123456789ABCDEFu;
    const std::uint64_t mixed = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9u;
    EXPECT_EQ(unit24(z), float(mixed >> 40) / 16777216.0f);
    // The largest result is (2^24 − 1) / 2^24, which a float holds exactly, so it cannot round up
    // to 1.
    EXPECT_LT(unit24(allOnes), 1.0f);
}

TEST(NoiseTest, LatticePointsCarryTheirHashedValues) {
    const Noise noise{42};
    for (std::int64_t i = -3; i <= 3; ++i)
        for (std::int64_t j = -3; j <= 3; ++j) {
            const std::uint64_t hashed =
                mix64(42u ^ (std::uint64_t(i) * goldenGamma) ^ (std::uint64_t(j) * 0xC2B2AE3D27D4EB4Fu));
            EXPECT_EQ(noise.value(double(i), double(j)), double(hashed >> 11) / 9007199254740992.0);
        }
}

TEST(NoiseTest, HalfwayAlongARowIsTheMeanOfItsEnds) {
    const Noise noise{7};
    for (int i = -2; i < 3; ++i) {
        const double a = noise.value(i, 5);
        const double b = noise.value(i + 1, 5);
        // Row 5 is a whole number, so only x is interpolated, and both ends must weigh the same at
        // one half.
        EXPECT_NEAR(noise.value(i + 0.5, 5), (a + b) / 2, 1e-15);
    }
}

TEST(NoiseTest, IsContinuousInRangeAndDependsOnTheSeed) {
    const Noise noise{3};
    double previous = noise.value(-4, 0.3);
    int differing = 0;
    for (int step = 1; step <= 8000; ++step) {
        const double x = -4 + step * 0.001;
        const double v = noise.value(x, 0.3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1);
        // The walk from −4 to 4 crosses cell borders, where a faulty blend would show as a jump
        // between neighbouring steps.
        EXPECT_LT(std::abs(v - previous), 0.01) << "at x = " << x;
        previous = v;
        differing += v != Noise{4}.value(x, 0.3);
    }
    EXPECT_GT(differing, 7900);
}

} // namespace
