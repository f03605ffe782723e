/*
 * Checks the cut line printed between pages and the joining of pages around it. Small pages with a
 * known pattern are joined, and the result is sliced back into pages and separators by row
 * offsets.
 */
#include "PrintRendering/PageLayout.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// One dot in column 7 of every row: neither a blank separator row nor a dashed one, so misplaced
// rows show up.
std::vector<Scanline> page(int rows) {
    return std::vector<Scanline>(std::size_t(rows), Scanline([](int x) { return x == 7; }));
}

TEST(PageLayout, SeparatorIsACutLineBetweenBlankStretches) {
    const auto& separator = PageLayout::separator();
    ASSERT_EQ(separator.size(), 50u);
    for (int r = 0; r < 50; ++r) {
        if (r == 24 || r == 25) {
            // Dashes of 10 dots with gaps of 6. The last dash starts at 23 × 16 = 368 and ends at
            // 377.
            for (int x = 0; x < 384; ++x) EXPECT_EQ(separator[std::size_t(r)].dot(x), x % 16 < 10) << r << "," << x;
            EXPECT_TRUE(separator[std::size_t(r)].dot(377));
            EXPECT_FALSE(separator[std::size_t(r)].dot(378));
        } else {
            EXPECT_TRUE(separator[std::size_t(r)].isBlank()) << r;
        }
    }
    EXPECT_EQ(&PageLayout::separator(), &separator); // shared
}

TEST(PageLayout, Joining) {
    EXPECT_TRUE(PageLayout::join({}).empty());
    std::vector<std::vector<Scanline>> one{page(3)};
    EXPECT_EQ(PageLayout::join(one), page(3));

    std::vector<std::vector<Scanline>> two{page(10), page(20)};
    auto joined = PageLayout::join(two);
    // 10 + 50 + 20 rows; a separator stands between pages, not after the last.
    ASSERT_EQ(joined.size(), 80u);
    EXPECT_EQ(std::vector<Scanline>(joined.begin(), joined.begin() + 10), page(10));
    EXPECT_EQ(std::vector<Scanline>(joined.begin() + 10, joined.begin() + 60), PageLayout::separator());
    EXPECT_EQ(std::vector<Scanline>(joined.begin() + 60, joined.end()), page(20));

    // An empty page keeps both its separators.
    std::vector<std::vector<Scanline>> gap{page(1), {}, page(1)};
    auto withGap = PageLayout::join(gap);
    // 1 + 50 + 0 + 50 + 1 rows.
    ASSERT_EQ(withGap.size(), 102u);
    EXPECT_EQ(std::vector<Scanline>(withGap.begin() + 1, withGap.begin() + 51), PageLayout::separator());
    EXPECT_EQ(std::vector<Scanline>(withGap.begin() + 51, withGap.begin() + 101), PageLayout::separator());
}

} // namespace
