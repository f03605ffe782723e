/*
 * Makes brush masks of 16 × 16 dots, one integer a row, with column c in bit 15 - c. The table of
 * 32 shapes comes mainly from rules that ruled() asks about each dot, the spray from a drawing
 * read by fromArt(), and the two erasers from bits set directly. The table, the spray and the
 * erasers are made on first use and then shared by reference.
 */
#include "Paint/Brushes.h"

#include <cmath>
#include <functional>

namespace quillop::Brushes {

namespace {

// The speckle of the speckled discs.
bool speckle(int r, int c) {
    // Depends on the position alone, so a brush has the same dots each time: row 1, column 1 gives
    // 1 + 13 + 7 = 21 and is set, row 0, column 1 gives 7 and is not.
    return ((r * c) % 5 + 13 * r + 7 * c) % 3 == 0;
}

// A mask from a rule over the dot's row, column and the offsets u, v of its centre from the cell's centre.
BrushMask ruled(const std::function<bool(int r, int c, double u, double v)>& rule) {
    BrushMask mask{};
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            // With 16 columns the centre falls between 7 and 8, so no dot has offset 0: column 7
            // gives -0.5 and column 8 gives 0.5.
            const double u = c + 0.5 - 8;
            const double v = r + 0.5 - 8;
            if (rule(r, c, u, v)) mask[std::size_t(r)] |= std::int64_t(1) << (15 - c);
        }
    }
    return mask;
}

BrushMask square(double half) {
    // The comparison is strict: half-width 2.5 keeps the offsets 0.5 and 1.5 on either side, a
    // square 4 dots wide.
    return ruled([half](int, int, double u, double v) { return std::abs(u) < half && std::abs(v) < half; });
}

BrushMask disc(double radiusSquared) {
    return ruled([radiusSquared](int, int, double u, double v) { return u * u + v * v <= radiusSquared; });
}

BrushMask speckledDisc(double radiusSquared) {
    return ruled(
        [radiusSquared](int r, int c, double u, double v) { return u * u + v * v <= radiusSquared && speckle(r, c); });
}

std::array<BrushMask, 32> buildTable() {
    // The loops set the order of the table: squares 0 to 3, discs 4 to 7, lines in four directions
    // 8 to 23, speckled discs 24 to 27, then three patterns and the dot. The count has to reach
    // exactly 31 for that last one.
    std::array<BrushMask, 32> table{};
    std::size_t i = 0;
    for (double half : {6.0, 4.0, 2.5, 1.0}) table[i++] = square(half);
    for (double r2 : {42.25, 20.25, 9.0, 4.0}) table[i++] = disc(r2);
    const std::array<double, 4> halfLengths{8, 6, 4, 2};
    for (double half : halfLengths)
        table[i++] = ruled([half](int r, int, double u, double) { return r == 7 && std::abs(u) < half; });
    for (double half : halfLengths)
        table[i++] = ruled([half](int, int c, double, double v) { return c == 7 && std::abs(v) < half; });
    for (double half : halfLengths)
        table[i++] = ruled([half](int r, int c, double u, double) { return r + c == 15 && std::abs(u) < half; });
    for (double half : halfLengths)
        table[i++] = ruled([half](int r, int c, double, double v) { return r == c && std::abs(v) < half; });
    for (double r2 : {64.0, 42.25, 25.0, 12.25}) table[i++] = speckledDisc(r2);
    table[i++] =
        ruled([](int r, int c, double u, double v) { return (r + c) % 2 == 0 && std::abs(u) < 6 && std::abs(v) < 6; });
    table[i++] = ruled(
        [](int r, int c, double u, double v) { return (r == 7 || c == 7) && std::abs(u) < 5 && std::abs(v) < 5; });
    // Limiting u is enough, since |v| equals |u| on both diagonals.
    table[i++] = ruled([](int r, int c, double u, double) { return (r == c || r + c == 15) && std::abs(u) < 5; });
    // The last shape is the single dot at the stamp point (column 8 of row 8): the square rule at its
    // smallest half-width would select no dot at all and make a brush that paints nothing.
    table[i][8] = 0x0080;
    return table;
}

} // namespace

const std::array<BrushMask, 32>& all() {
    static const std::array<BrushMask, 32> table = buildTable();
    return table;
}

const BrushMask& spray() {
    static const BrushMask mask = [] {
        constexpr std::array<std::string_view, 16> art{
            "................", ".....#....#.....", "...#....#....#..", ".#....#....#....",
            "....#...#.....#.", "..#...#....#....", "#....#..#.#...#.", "...#.......#....",
            ".#...#.#.#....#.", "....#.....#.#...", "..#...#.#.....#.", "#.......#..#....",
            "...#.#.....#.#..", ".....#..#.......", "..#.......#..#..", "......#........."};
        return fromArt(art);
    }();
    return mask;
}

const BrushMask& eraser() {
    static const BrushMask mask = [] {
        BrushMask m;
        m.fill(0xFFFF);
        return m;
    }();
    return mask;
}

const BrushMask& fatEraser() {
    static const BrushMask mask = [] {
        // Zeroed first, because only rows 7 and 8 are set. 0x0180 is columns 7 and 8, so the mask
        // is 2 × 2 dots in the middle.
        BrushMask m{};
        m[7] = m[8] = 0x0180;
        return m;
    }();
    return mask;
}

BrushMask fromArt(std::span<const std::string_view> rows) {
    BrushMask mask{};
    // Whatever lies past row or column 16 is dropped, and rows or columns that are missing stay
    // clear.
    for (std::size_t r = 0; r < 16 && r < rows.size(); ++r) {
        // Characters, not bytes: a multi-byte character takes one column.
        std::size_t column = 0;
        for (std::size_t i = 0; i < rows[r].size() && column < 16; ++i) {
            const auto byte = std::uint8_t(rows[r][i]);
            if ((byte & 0xC0) == 0x80) continue;
            if (byte == '#') mask[r] |= std::int64_t(1) << (15 - column);
            ++column;
        }
    }
    return mask;
}

} // namespace quillop::Brushes
