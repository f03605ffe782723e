/*
 * Holds small pictures as rows of text and turns each into a QImage the first time its accessor is
 * called. The accessor hands its rows and a colour map to pixelImage through once, which keeps the
 * result in a static, so callers get a reference that stays good until the program exits. A letter
 * needs an entry in the map passed with its rows; "#" needs none, and "." stays transparent.
 */
#include "Quillop/ScreenPaper/PixelIcons.h"

#include "Quillop/ScreenPaper/PixelImage.h"

#include <array>
#include <string_view>

namespace quillop {

namespace {

using Rows13 = std::array<std::string_view, 13>;

// Rows13 fixes the number of rows, not their length: the compiler does not check that a row has 13
// characters, and a short one ends in transparent pixels.
constexpr Rows13 saveRows{
    "##########...", "#.#.....#.#..", "#.#..##.#..#.", "#.#..##.#...#", "#.#.....#...#",
    "#.#######...#", "#...........#", "#.#########.#", "#.#.......#.#", "#.#.......#.#",
    "#.#.......#.#", "#.#.......#.#", "#############",
};

constexpr Rows13 pinRows{
    "..rrrrrrr..", "..rRWRRRr..", "..rrRRRrr..", "...rRRRr...", "...rWRRr...", "...rRRRr...", ".rrRRRRRrr.",
    ".rRRRRRRRr.", ".rrrrrrrrr.", ".....#.....", ".....#.....", ".....#.....", ".....#.....",
};

constexpr Rows13 shredRows{
    "...#######...", "...#.....#...", "...#.###.#...", "...#.....#...", "#############",
    "#...........#", "#.........#.#", "#############", "...#.#.#.#...", "...#.#.#.#...",
    "...#.#.#.#...", "...#...#.#...", ".......#.....",
};

// Eleven rows, which do not fit Rows13; pixelImage takes its rows as a span and so accepts both
// sizes.
constexpr std::array<std::string_view, 11> planeRows{
    "##...........", "#.##.........", "#...##.......", "#.....##.....", "#.......##...", "#############",
    "#.......##...", "#.....##.....", "#...##.......", "#.##.........", "##...........",
};

constexpr Rows13 binRows{
    "#############", "#############", ".#.#.#.#.#.#.", ".#.#.#.#.#.#.", ".#.#.#.#.#.#.",
    "..#.#.#.#.#..", "..#.#.#.#.#..", "..#.#.#.#.#..", "..#.#.#.#.#..", "...#.#.#.#...",
    "...#.#.#.#...", "..#########..", "..#########..",
};

constexpr Rows13 fireRows{
    "......r......", ".....rr......", "....rro......", "....roor.....", "...rooor..r..",
    "..rroooorrr..", "..rooyyoorr..", ".rrooyyyoorr.", ".rooyyyyyoor.", ".rooyywyyoor.",
    ".rrooyyyyorr.", "..rrooooorr..", "....rrrrr....",
};

constexpr std::array<std::string_view, 11> pinHeadRows{
    "....rrr....", "..rrRRRrr..", ".rRRWWRRRr.", ".rRWWRRRRr.", "rRRWRRRRRRr", "rRRRRRRRRRr",
    "rRRRRRRRRRr", ".rRRRRRRRr.", ".rrRRRRRrr.", "..rrrrrrr..", "....rrr....",
};

// The picture that `build` makes, built on the first call and kept: each lambda is a type of its own, and
// so keeps a picture of its own.
template <typename Build> const std::optional<QImage>& once(Build build) {
    // A build that gives none is kept too and not tried again. Callers must pass a lambda written
    // in place: two function pointers of the same signature are one type and would share the first
    // one's picture.
    static const std::optional<QImage> picture = build();
    return picture;
}

} // namespace

const std::map<std::string, PaperStrip::Colour>& pinColours() {
    static const std::map<std::string, PaperStrip::Colour> colours{
        {"R", {255, 90, 54}}, {"r", {184, 50, 26}}, {"W", {255, 217, 207}}};
    return colours;
}

const std::optional<QImage>& saveIcon() {
    return once([] { return pixelImage(saveRows, {}); });
}

const std::optional<QImage>& pinIcon() {
    return once([] { return pixelImage(pinRows, pinColours()); });
}

const std::optional<QImage>& shredIcon() {
    return once([] { return pixelImage(shredRows, {}); });
}

const std::optional<QImage>& planeIcon() {
    return once([] { return pixelImage(planeRows, {}); });
}

const std::optional<QImage>& binIcon() {
    return once([] { return pixelImage(binRows, {}); });
}

const std::optional<QImage>& fireIcon() {
    return once([] {
        // The flame's "r" is (215, 70, 20) while the pin's is (184, 50, 26), so the two cannot
        // share a map.
        return pixelImage(
            fireRows, {{"r", {215, 70, 20}}, {"o", {255, 150, 40}}, {"y", {255, 220, 110}}, {"w", {255, 245, 210}}});
    });
}

const std::optional<QImage>& pinHead() {
    // No "#" in its rows: the ink that pixelImage adds never shows.
    return once([] { return pixelImage(pinHeadRows, pinColours()); });
}

} // namespace quillop
