#include "PrintRendering/LineScaler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillop;

namespace {

using Line = std::vector<std::uint8_t>;

Raster scaled(const std::vector<Line>& rows, int width, int height) {
    LineScaler scaler(int(rows.front().size()), int(rows.size()), width, height);
    for (const Line& row : rows) scaler.add(row.data());
    return scaler.finish();
}

Line rowOf(const Raster& raster, int y) {
    return Line(raster.pixels().begin() + y * raster.width(), raster.pixels().begin() + (y + 1) * raster.width());
}

// Every output pixel is the mean of the part of the picture it covers, rounded.
TEST(LineScaler, AveragesTheAreaEachPixelCovers) {
    const struct {
        Line source;
        int width;
        Line expected;
    } across[] = {
        {{0, 100, 200, 255}, 2, {50, 228}}, {{0, 90, 180}, 2, {30, 150}},    {{0, 100}, 4, {0, 0, 100, 100}},
        {{0, 90, 180}, 3, {0, 90, 180}},    {{10, 20, 30, 40, 50}, 1, {30}},
    };
    for (const auto& c : across) {
        const Raster out = scaled({c.source}, c.width, 1);
        EXPECT_EQ(rowOf(out, 0), c.expected) << c.width;
    }

    // Down the page the same: three rows become two.
    const Raster down = scaled({{0}, {90}, {180}}, 1, 2);
    EXPECT_EQ(down.pixels(), (Line{30, 150}));
    const Raster both = scaled({{0, 255}, {255, 0}}, 1, 1);
    EXPECT_EQ(both.pixels(), (Line{128}));
}

// A line that stands for many rows gives what the rows one by one give; rows past the picture are dropped.
TEST(LineScaler, RepeatedLinesAreRowsOfTheirOwn) {
    for (int height : {1, 2, 3, 5, 7, 12}) {
        LineScaler once(3, 7, 2, height);
        once.add(Line{0, 40, 80}.data(), 3);
        once.add(Line{255, 255, 0}.data(), 100);
        EXPECT_EQ(once.rowsAdded(), 7);
        std::vector<Line> rows(3, Line{0, 40, 80});
        rows.insert(rows.end(), 4, Line{255, 255, 0});
        EXPECT_EQ(once.finish(), scaled(rows, 2, height)) << height;
    }
}

} // namespace
