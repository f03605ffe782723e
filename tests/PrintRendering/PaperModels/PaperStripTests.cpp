/*
 * Checks a strip of prints hung newest first, as a list, as one run of joined rows and as a
 * picture. Hanging puts a print at index 0 and drops the oldest ones once the joined rows pass a
 * limit. Offsets, ranges and row lookups share one measure: rows of the prints plus 50 separator
 * rows between neighbours, with ranges and lookups shifted by an optional blank top. Rendering
 * paints those rows and adds a 22-row tail that ends in teeth, while tear cuts the same tooth
 * shape out of both ends of a given picture.
 */
#include "PrintRendering/PageLayout.h"
#include "PrintRendering/PaperModels/PaperStrip.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace quillop;

namespace {

// A job of `rows` rows whose row i has the single dot `i mod 384` (so every row is told apart), titled by
// its length.
PrintJob job(int rows) {
    PrintJob j;
    j.title = std::to_string(rows) + " rows";
    for (int i = 0; i < rows; ++i) j.rows.emplace_back([i](int x) { return x == i % Scanline::width; });
    return j;
}

// Counts from a fixed base, so two calls with the same second give equal dates and a test can tell
// which print survived.
Date at(int second) {
    return Date(std::chrono::seconds(1'700'000'000 + second));
}

// Reads four bytes straight from the offset on, so x and y must lie inside the picture.
std::array<std::uint8_t, 4> pixel(const RgbaPicture& picture, int x, int y) {
    const std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Paper and ink are opaque and clear has alpha 0. Tests compare all four bytes exactly, so a
// change of colour in render must be made here too.
constexpr std::array<std::uint8_t, 4> paper{251, 250, 246, 255};
constexpr std::array<std::uint8_t, 4> ink{35, 35, 38, 255};
constexpr std::array<std::uint8_t, 4> clear{0, 0, 0, 0};

// Hung last, the 30-row print gets index 0. Joined rows 0 to 29 are its own, 30 to 79 the
// separator and 80 to 179 the older print.
PaperStrip hundredThenThirty() {
    PaperStrip strip;
    strip.hang(job(100), at(0));
    strip.hang(job(30), at(1));
    return strip;
}

TEST(PaperStripTest, OnePrintMeasures) {
    PaperStrip strip;
    EXPECT_TRUE(strip.isEmpty());
    // The top counts only once something hangs; an empty strip stays at 0.
    EXPECT_EQ(strip.length(12), 0);
    strip.hang(job(100), at(0));
    EXPECT_EQ(strip.count(), 1);
    // 12 rows of top, 100 of print and 22 of tail.
    EXPECT_EQ(strip.length(12), 134);
    EXPECT_EQ(strip.range(0, 12), (PaperStrip::RowRange{12, 134}));
    EXPECT_EQ(strip.offset(0), 0);
    // One past the last print is where a further one would start: 100 rows and a separator of 50.
    EXPECT_EQ(strip.offset(1), 150);
}

TEST(PaperStripTest, TwoPrintsJoinNewestFirstWithTheSeparatorBetween) {
    const PaperStrip strip = hundredThenThirty();
    const std::vector<Scanline> joined = strip.rows();
    ASSERT_EQ(joined.size(), 180u);
    EXPECT_EQ(strip.joinedCount(), 180);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(joined[std::size_t(i)], strip.prints()[0].job.rows[std::size_t(i)]);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(joined[std::size_t(30 + i)], PageLayout::separator()[std::size_t(i)]);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(joined[std::size_t(80 + i)], strip.prints()[1].job.rows[std::size_t(i)]);

    EXPECT_EQ(strip.prints()[0].job.rows.size(), 30u);
    EXPECT_EQ(strip.offset(1), 80);
    // Indices beyond that give the same place: 80 + 100 + 50.
    EXPECT_EQ(strip.offset(5), 230);
    EXPECT_EQ(strip.length(0), 202);
    // A print's range takes in the separator below it, and the last print's takes in the tail, so
    // ranges meet without a gap. An index with no print gives an empty range at the top.
    EXPECT_EQ(strip.range(0, 0), (PaperStrip::RowRange{0, 80}));
    EXPECT_EQ(strip.range(1, 0), (PaperStrip::RowRange{80, 202}));
    EXPECT_EQ(strip.range(2, 7), (PaperStrip::RowRange{7, 7}));
    EXPECT_EQ(strip.range(-1, 7), (PaperStrip::RowRange{7, 7}));
}

TEST(PaperStripTest, RowsBelongToPrints) {
    const PaperStrip strip = hundredThenThirty();
    struct Case {
        int row;
        int top;
        int index;
    };
    // With a top of 12 the older print starts at 12 + 80 = 92, so row 91, still separator, belongs
    // to print 0. Rows above the strip go to the first print and rows below it to the last.
    for (const Case& c : {Case{5, 12, 0}, Case{-40, 12, 0}, Case{0, 0, 0}, Case{79, 0, 0}, Case{80, 0, 1},
                          Case{91, 12, 0}, Case{92, 12, 1}, Case{201, 0, 1}, Case{1'000'000, 0, 1}}) {
        EXPECT_EQ(strip.indexAt(c.row, c.top), c.index) << "row " << c.row << " top " << c.top;
        ASSERT_NE(strip.hanging(c.row, c.top), nullptr);
        EXPECT_EQ(*strip.hanging(c.row, c.top), strip.prints()[std::size_t(c.index)]);
    }
    EXPECT_EQ(PaperStrip().indexAt(5, 12), std::nullopt);
    EXPECT_EQ(PaperStrip().hanging(5, 12), nullptr);
}

TEST(PaperStripTest, HangingTrimsTheOldestPrintsButNeverTheNewOne) {
    PaperStrip strip;
    // The separator counts towards the limit: 8000 + 50 + 7950 = 16000.
    strip.hang(job(8000), at(0));
    strip.hang(job(7950), at(1));
    EXPECT_EQ(strip.joinedCount(), 16000); // exactly the limit: both stay
    EXPECT_EQ(strip.count(), 2);

    // One row and its separator would make 16051, so the 8000-row print at the far end goes and
    // 8001 rows stay.
    strip.hang(job(1), at(2));
    ASSERT_EQ(strip.count(), 2);
    EXPECT_EQ(strip.prints()[0].cameOut, at(2));
    EXPECT_EQ(strip.prints()[1].cameOut, at(1));
    EXPECT_EQ(strip.joinedCount(), 1 + 50 + 7950);

    // This print is over the limit by itself; the older ones all go, yet it is kept whole.
    strip.hang(job(20000), at(3));
    ASSERT_EQ(strip.count(), 1);
    EXPECT_EQ(strip.prints()[0].job.rows.size(), 20000u);
    EXPECT_EQ(strip.length(0), 20022);
}

TEST(PaperStripTest, RemoveAndInsertClampTheIndex) {
    PaperStrip strip = hundredThenThirty();
    const PaperStrip::Hanging extra{job(3), at(9)};
    struct Case {
        int at;
        int expected;
    };
    for (const Case& c : {Case{99, 2}, Case{-3, 0}, Case{1, 1}, Case{2, 2}}) {
        // Each case works on a copy, so the strip still holds two prints for the next one and for
        // the comparison below.
        PaperStrip copy = strip;
        copy.insert(extra, c.at);
        ASSERT_EQ(copy.count(), 3);
        EXPECT_EQ(copy.prints()[std::size_t(c.expected)], extra) << "insert at " << c.at;
        EXPECT_EQ(copy.remove(c.expected), extra);
        EXPECT_EQ(copy, strip);
    }
    const PaperStrip::Hanging oldest = strip.remove(1);
    EXPECT_EQ(oldest.job.rows.size(), 100u);
    EXPECT_EQ(strip.count(), 1);
    strip.removeAll();
    EXPECT_TRUE(strip.isEmpty());
}

TEST(PaperStripTest, RenderCentresTheDotsOnWiderPaper) {
    PaperStrip strip;
    EXPECT_FALSE(strip.render(444, 0));
    strip.hang(job(100), at(0));
    struct Case {
        int width;
        int pictureWidth;
        int left;
    };
    // Paper narrower than 384 dots is widened to 384. Spare width is halved and rounded down: 445
    // leaves 61, so 30 columns go left and 31 right.
    for (const Case& c : {Case{300, 384, 0}, Case{384, 384, 0}, Case{444, 444, 30}, Case{445, 445, 30}}) {
        const std::optional<RgbaPicture> picture = strip.render(c.width, 0);
        ASSERT_TRUE(picture) << c.width;
        EXPECT_EQ(picture->width(), c.pictureWidth);
        EXPECT_EQ(picture->height(), 122);
        // Row i holds dot i: ink there, paper beside it and in the side margins.
        for (int i : {0, 7, 99}) {
            EXPECT_EQ(pixel(*picture, c.left + i, i), ink) << c.width << " row " << i;
            EXPECT_EQ(pixel(*picture, c.left + i + 1, i), paper);
        }
        if (c.left > 0) {
            EXPECT_EQ(pixel(*picture, c.left - 1, 0), paper);
        }
    }
    // With a top, the rows move down and the top is blank paper.
    const RgbaPicture topped = *strip.render(444, 12);
    EXPECT_EQ(topped.height(), 134);
    EXPECT_EQ(pixel(topped, 30, 0), paper);
    EXPECT_EQ(pixel(topped, 30, 12), ink);
}

TEST(PaperStripTest, TheTornEdgeHasTeethTwelveDotsWide) {
    EXPECT_EQ(std::vector<int>({1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1}), [] {
        std::vector<int> heights;
        for (int n = 0; n < 12; ++n) heights.push_back(PaperStrip::toothHeight(n));
        return heights;
    }());
    PaperStrip strip;
    strip.hang(job(10), at(0));
    const RgbaPicture picture = *strip.render(444, 0);
    const int h = picture.height();
    EXPECT_EQ(pixel(picture, 0, h - 7), paper); // the tail is paper across
    // Teeth hang down from the tail and repeat from column 0. Column 0 has height 1, so edge row 0
    // is paper and rows 1 to 5 are clear.
    for (int x = 0; x < 444; ++x)
        for (int u = 0; u < 6; ++u)
            ASSERT_EQ(pixel(picture, x, h - 6 + u), u < PaperStrip::toothHeight(x % 12) ? paper : clear)
                << "column " << x << " edge row " << u;
    // The same edge with fixed columns, independent of toothHeight: 5 and 18 are at full height,
    // while 11 and 12 form the notch between two teeth.
    for (int u = 0; u < 6; ++u) {
        EXPECT_EQ(pixel(picture, 5, h - 6 + u), paper);
        EXPECT_EQ(pixel(picture, 18, h - 6 + u), paper);
        EXPECT_EQ(pixel(picture, 11, h - 6 + u), u == 0 ? paper : clear);
        EXPECT_EQ(pixel(picture, 12, h - 6 + u), u == 0 ? paper : clear);
    }
}

TEST(PaperStripTest, TearingCutsTheTeethOutOfBothEnds) {
    RgbaPicture opaque(40, 30);
    // Fills alpha as well, so a pixel that was not cut can never equal clear.
    for (std::size_t i = 0; i < opaque.pixels().size(); ++i) opaque.pixels()[i] = 200;
    const std::optional<RgbaPicture> torn = PaperStrip::tear(opaque, 2);
    ASSERT_TRUE(torn);
    // Counts clear pixels inwards from both ends and expects equal depths. The bound of 30 stops
    // the loops at the picture's edge if a whole column is clear.
    auto cleared = [&](int column) {
        int top = 0;
        while (top < 30 && pixel(*torn, column, top) == clear) ++top;
        int bottom = 0;
        while (bottom < 30 && pixel(*torn, column, 29 - bottom) == clear) ++bottom;
        EXPECT_EQ(top, bottom) << "column " << column;
        return top;
    };
    struct Case {
        int column;
        int cleared;
    };
    // Dot n covers columns 2n and 2n + 1 and loses (6 - t(n)) × 2 pixels at each end.
    for (const Case& c : {Case{0, 10}, Case{1, 10}, Case{2, 8}, Case{9, 2}, Case{10, 0}, Case{11, 0}, Case{12, 0},
                          Case{13, 0}, Case{14, 2}, Case{23, 10}, Case{24, 10}})
        EXPECT_EQ(cleared(c.column), c.cleared) << "column " << c.column;
    // Column 0 loses (6 - 1) × 2 = 10 pixels, so row 10 is the first one kept, with its bytes
    // unchanged.
    EXPECT_EQ(pixel(*torn, 0, 10), (std::array<std::uint8_t, 4>{200, 200, 200, 200}));

    // A picture shallower than a tooth loses all of that column, and none where the teeth reach the edge.
    RgbaPicture low(12, 4);
    for (std::size_t i = 0; i < low.pixels().size(); ++i) low.pixels()[i] = 200;
    // At one pixel per dot, column 0 should lose 5 rows from each end but has just 4, so the cut
    // must stop at the picture's bounds. Column 5 has height 6 and loses none.
    const RgbaPicture lowTorn = *PaperStrip::tear(low, 1);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(pixel(lowTorn, 0, y), clear);
        EXPECT_EQ(pixel(lowTorn, 5, y), (std::array<std::uint8_t, 4>{200, 200, 200, 200}));
    }
    // A dot size below 1 or a picture with a zero side gives no picture at all.
    EXPECT_FALSE(PaperStrip::tear(opaque, 0));
    EXPECT_FALSE(PaperStrip::tear(opaque, -1));
    EXPECT_FALSE(PaperStrip::tear(RgbaPicture(0, 5), 2));
    EXPECT_FALSE(PaperStrip::tear(RgbaPicture(5, 0), 2));
}

} // namespace
