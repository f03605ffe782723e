/*
 * Checks rounding to whole numbers on ties, near-ties and large values of both signs or sizes.
 */
#include "PrintRendering/PaperModels/Rounding.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

TEST(RoundingTest, HalvesGoAwayFromZero) {
    struct Case {
        double value;
        double rounded;
    };
    // The last value is 2^52 + 1, already whole; adding 0.5 to it would tie to the even 2^52 + 2.
    for (const Case& c :
         {Case{2.5, 3}, Case{-2.5, -3}, Case{0.5, 1}, Case{-0.5, -1}, Case{1.4999, 1}, Case{-1.4999, -1},
          // floor(v + 0.5) would give 1 here: the sum rounds up to 1.
          Case{0.49999999999999994, 0}, Case{4503599627370497.0, 4503599627370497.0}})
        EXPECT_EQ(roundHalfAwayFromZero(c.value), c.rounded) << c.value;
}

} // namespace
