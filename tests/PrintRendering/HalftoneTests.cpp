#include "PrintRendering/Halftone.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillop;

namespace {

Raster uniformGrey(int width, int height, std::uint8_t grey) {
    return Raster(width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height), grey));
}

int blackDots(const std::vector<Scanline>& rows) {
    int count = 0;
    for (const auto& row : rows)
        for (int x = 0; x < Scanline::width; ++x) count += row.dot(x);
    return count;
}

std::string dots(const Scanline& row, int width) {
    std::string out;
    for (int x = 0; x < width; ++x) out += row.dot(x) ? '#' : '.';
    return out;
}

const std::vector<Halftone> pictureMethods = {Halftone::threshold(160), Halftone::floydSteinberg(),
                                              Halftone::atkinson(), Halftone::bayer(), Halftone::halftoneDots()};

TEST(Halftone, ThresholdCutsAtItsLevel) {
    const Raster r(2, 1, {159, 160});
    EXPECT_EQ(dots(Halftone::threshold(160).rows(r)[0], 3), "#..");
}

TEST(Halftone, EmptyAndNarrowRasters) {
    for (const auto& h : pictureMethods) {
        EXPECT_TRUE(h.rows(Raster(384, 0)).empty());
        const auto rows = h.rows(uniformGrey(100, 4, 0));
        ASSERT_EQ(rows.size(), 4u);
        for (const auto& row : rows)
            for (int x = 0; x < 384; ++x) ASSERT_EQ(row.dot(x), x < 100) << x;
    }
}

TEST(Halftone, DiffusionPrintsNothingOnWhiteAndEverythingOnBlack) {
    for (const auto& h : {Halftone::floydSteinberg(), Halftone::atkinson()}) {
        EXPECT_EQ(blackDots(h.rows(uniformGrey(384, 20, 255))), 0);
        EXPECT_EQ(blackDots(h.rows(uniformGrey(384, 20, 0))), 384 * 20);
    }
}

TEST(Halftone, FloydSteinbergPushesTruncatedErrors) {
    // Grey 200 leaves the dot white with error −55; its right neighbour gets 7·(−55) / 16 = −24, so 151 becomes
    // 127 and prints while 152 becomes 128 and does not.
    EXPECT_EQ(dots(Halftone::floydSteinberg().rows(Raster(2, 1, {200, 151}))[0], 2), ".#");
    EXPECT_EQ(dots(Halftone::floydSteinberg().rows(Raster(2, 1, {200, 152}))[0], 2), "..");
    // 127 prints, 128 does not; a lone dot spreads nothing outside the picture.
    EXPECT_EQ(dots(Halftone::floydSteinberg().rows(Raster(1, 1, {127}))[0], 1), "#");
    EXPECT_EQ(dots(Halftone::floydSteinberg().rows(Raster(1, 1, {128}))[0], 1), ".");
}

TEST(Halftone, FloydSteinbergOnARowOfGrey200) {
    // On a single row only 7/16 of each error stays in the picture: 200, 176, 166, 162, 160, … settle above 127
    // and nothing prints. A second row receives the rest and does print.
    EXPECT_EQ(dots(Halftone::floydSteinberg().rows(uniformGrey(12, 1, 200))[0], 12), "............");
    EXPECT_GT(blackDots(Halftone::floydSteinberg().rows(uniformGrey(12, 2, 200))), 0);
}

TEST(Halftone, AtkinsonSpreadsSixEighths) {
    // Worked by hand: (0, 0) prints and gives 12 to each of its six neighbours, (2, 0) and (0, 2) included;
    // (1, 0) stays white at 152 and gives −103 / 8 = −12; (2, 0) gives −14 and (0, 1) −14, which bring (1, 1)
    // from 152 down to 112: it prints.
    const Raster r(3, 3, {100, 140, 140, 140, 140, 255, 140, 255, 255});
    const auto rows = Halftone::atkinson().rows(r);
    EXPECT_EQ(dots(rows[0], 3), "#..");
    EXPECT_EQ(dots(rows[1], 3), ".#.");
    EXPECT_EQ(dots(rows[2], 3), "...");
}

TEST(Halftone, AnyKernelDiffusesTheSameWay) {
    // Weights and divisor doubled give the same shares exactly: the general path agrees with the kernels' own.
    std::vector<std::uint8_t> pixels(64 * 40);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t((i * 37) % 256);
    const Raster r(64, 40, pixels);
    std::vector<KernelEntry> doubled(floydSteinbergKernel.begin(), floydSteinbergKernel.end());
    for (auto& e : doubled) e.weight *= 2;
    EXPECT_EQ(diffuseErrors(doubled, 32, r), Halftone::floydSteinberg().rows(r));
    EXPECT_NE(Halftone::atkinson().rows(r), Halftone::floydSteinberg().rows(r));
}

TEST(Halftone, BayerRanks) {
    const auto ranks = bayerRanks();
    EXPECT_EQ(std::vector<int>(ranks.begin(), ranks.begin() + 8), (std::vector<int>{0, 32, 8, 40, 2, 34, 10, 42}));
    std::vector<int> column;
    for (int y = 0; y < 8; ++y) column.push_back(ranks[std::size_t(8 * y)]);
    EXPECT_EQ(column, (std::vector<int>{0, 48, 12, 60, 3, 51, 15, 63}));
    EXPECT_EQ(Halftone::bayerMatrix(), thresholdMatrix(8, ranks));
    EXPECT_EQ(Halftone::bayerMatrix().thresholds[0], 253);
    EXPECT_EQ(Halftone::bayerMatrix().thresholds[7 * 8], 1);
}

TEST(Halftone, DotRanksAreFrozen) {
    // The spot function's ties fall where the maths library's cosine puts them; these ranks are the ones every
    // print so far was made with.
    const std::vector<int> frozen = {
        1,  12, 46, 58, 62, 54, 20, 2,  13, 26, 34, 50, 52, 38, 29, 14, 47, 35, 30, 18, 15, 27,
        32, 48, 59, 51, 19, 3,  4,  10, 44, 56, 63, 53, 16, 5,  0,  8,  40, 60, 55, 39, 28, 11,
        9,  24, 36, 42, 21, 31, 33, 45, 41, 37, 25, 22, 6,  17, 49, 57, 61, 43, 23, 7,
    };
    EXPECT_EQ(halftoneDotRanks(), frozen);
    EXPECT_EQ(Halftone::dotMatrix(), thresholdMatrix(8, frozen));
}

TEST(Halftone, ThresholdMatrixRule) {
    const int ranks[] = {0, 1, 2, 3};
    EXPECT_EQ(thresholdMatrix(2, ranks).thresholds,
              (std::vector<std::uint8_t>{255 - 32, 255 - 96, 255 - 160, 255 - 224}));
    std::vector<int> all(64);
    for (int i = 0; i < 64; ++i) all[std::size_t(i)] = i;
    const auto m = thresholdMatrix(8, all);
    for (int r = 0; r < 64; ++r) EXPECT_EQ(m.thresholds[std::size_t(r)], 253 - 4 * r);
}

TEST(Halftone, OrderedScreensAtTheirEnds) {
    for (const auto& [h, matrix] : {std::pair{Halftone::bayer(), &Halftone::bayerMatrix()},
                                    std::pair{Halftone::halftoneDots(), &Halftone::dotMatrix()}}) {
        EXPECT_EQ(blackDots(h.rows(uniformGrey(384, 16, 0))), 384 * 16);
        EXPECT_EQ(blackDots(h.rows(uniformGrey(384, 16, 253))), 0);
        // 252 prints on the rank-0 cell of each tile only.
        const auto rows = h.rows(uniformGrey(384, 16, 252));
        EXPECT_EQ(blackDots(rows), 48 * 2);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 384; ++x)
                ASSERT_EQ(rows[std::size_t(y)].dot(x), matrix->thresholds[std::size_t((y % 8) * 8 + x % 8)] == 253);
    }
}

TEST(Halftone, SharedScreensAreBuiltOnceAcrossThreads) {
    std::vector<const ThresholdMatrix*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&, i] { seen[std::size_t(i)] = i % 2 ? &Halftone::bayerMatrix() : &Halftone::dotMatrix(); });
    for (auto& t : threads) t.join();
    for (int i = 2; i < 8; ++i) EXPECT_EQ(seen[std::size_t(i)], seen[std::size_t(i % 2)]);
}

TEST(Halftone, AsciiRowsAreThoseOfItsText) {
    // 20 rows of a 16-pixel face make two lines: 32 rows.
    const auto rows = Halftone::ascii(AsciiArt{}).rows(uniformGrey(384, 20, 0));
    EXPECT_EQ(rows.size(), 32u);
    EXPECT_GT(blackDots(rows), 0);
    EXPECT_TRUE(Halftone::ascii(AsciiArt{}).rows(Raster(384, 0)).empty());
}

TEST(HalftoneDeathTest, WideRastersBreakTheContract) {
    for (const auto& h : pictureMethods) EXPECT_DEATH(h.rows(Raster(385, 1)), "384");
    EXPECT_DEATH(Halftone::ascii(AsciiArt{}).rows(Raster(385, 1)), "384");
}

} // namespace
