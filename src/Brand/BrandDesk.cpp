/*
 * Builds small two-tone drawings out of rows of "#" and "." and hands them out by constant
 * reference. Each drawing sits in a function-local static: it is made on the first call, once even
 * when threads race, and lives until the program ends. printers() and all() hold copies, so a
 * drawing in a list equals its source but is another object. When a drawing is rendered,
 * PixelArt::runs() finds black for "#" in the palette and nothing for ".", which stays
 * transparent.
 */
#include "Brand/BrandDesk.h"

namespace quillop::Brand::Desk {

// One row a line, so that the drawings read as pictures.
// clang-format off
const PixelArt& printer() {
    // The outer braces make the PixelArt, the inner ones its rows. Only the first row sets
    // width(), and nothing here checks the others, so all twelve have to be kept at sixteen cells.
    static const PixelArt drawing = PixelArt{{
        "................",
        "....########....",
        "....#......#....",
        "..############..",
        "..#.......##.#..",
        "..#..........#..",
        "..#.########.#..",
        "..#..........#..",
        "..#..........#..",
        "..############..",
        "................",
        "................",
    }};
    return drawing;
}

const PixelArt& warning() {
    static const PixelArt drawing = PixelArt{{
        ".......##.......",
        "......####......",
        "......####......",
        ".....##..##.....",
        ".....######.....",
        "....##.##.##....",
        "...##..##..##...",
        "...#...##...#...",
        "..#....##....#..",
        "..#..........#..",
        ".#.....##.....#.",
        ".#............#.",
        "################",
    }};
    return drawing;
}

const PixelArt& check() {
    // Nine rows of nine cells, as in cross(), with the left and right columns and the last row
    // empty in both, so that one can take the other's place without a shift.
    static const PixelArt drawing = PixelArt{{
        ".......#.",
        "......##.",
        "......#..",
        ".....##..",
        ".#..##...",
        ".##.#....",
        "..###....",
        "...#.....",
        ".........",
    }};
    return drawing;
}

const PixelArt& cross() {
    static const PixelArt drawing = PixelArt{{
        ".........",
        ".##...##.",
        "..##.##..",
        "...###...",
        "...###...",
        "..##.##..",
        ".##...##.",
        ".#.....#.",
        ".........",
    }};
    return drawing;
}

const PixelArt& printerIdle() {
    // The printer's body takes rows 5 to 13, counted from 0. The printing, long-paper, error and
    // low-battery drawings keep it on the same rows, so changing between them does not make the
    // printer jump; moved in one, it has to move in all of them.
    static const PixelArt drawing = PixelArt{{
        "................",
        "................",
        "................",
        "................",
        "................",
        "....########....",
        "....#......#....",
        "..############..",
        "..#..........#..",
        "..#.......##.#..",
        "..#.########.#..",
        "..#..........#..",
        "..#..........#..",
        "..############..",
        "................",
        "................",
    }};
    return drawing;
}

const PixelArt& printerPrinting() {
    static const PixelArt drawing = PixelArt{{
        "................",
        ".....######.....",
        ".....#....#.....",
        ".....#....#.....",
        ".....######.....",
        "....########....",
        "....#......#....",
        "..############..",
        "..#..........#..",
        "..#..........#..",
        "..#.########.#..",
        "..#..#....#..#..",
        "..#..######..#..",
        "..############..",
        ".....######.....",
        ".....######.....",
    }};
    return drawing;
}

const PixelArt& printerLongPaper() {
    static const PixelArt drawing = PixelArt{{
        ".....######.....",
        ".....######.....",
        ".....#....#.....",
        ".....######.....",
        ".....######.....",
        "....########....",
        "....#......#....",
        "..############..",
        "..#..........#..",
        "..#..........#..",
        "..#.########.#..",
        "..#..#....#..#..",
        "..#..######..#..",
        "..############..",
        ".....######.....",
        ".....######.....",
    }};
    return drawing;
}

const PixelArt& printerError() {
    static const PixelArt drawing = PixelArt{{
        ".......##.......",
        ".......##.......",
        ".......##.......",
        "................",
        ".......##.......",
        "....########....",
        "....#......#....",
        "..############..",
        "..#..........#..",
        "..#.......##.#..",
        "..#.########.#..",
        "..#..........#..",
        "..#..........#..",
        "..############..",
        "................",
        "................",
    }};
    return drawing;
}

const PixelArt& printerLowBattery() {
    static const PixelArt drawing = PixelArt{{
        "....########....",
        "....###....##...",
        "....###....##...",
        "....########....",
        "................",
        "....########....",
        "....#......#....",
        "..############..",
        "..#..........#..",
        "..#..........#..",
        "..#.########.#..",
        "..#..........#..",
        "..#..........#..",
        "..############..",
        "................",
        "................",
    }};
    return drawing;
}

const PixelArt& printerSignal() {
    // The lower body stays on rows 7 to 13 as in printerIdle(), while rows 5 and 6, the body's
    // upper part there, are drawn differently here.
    static const PixelArt drawing = PixelArt{{
        ".....#######....",
        "...###.###.###..",
        "..##..#...#..##.",
        "..#..#..#..#..#.",
        "..#..#..#..#..#.",
        "................",
        "..###.#...##.##.",
        "..############..",
        "..#..#######.#..",
        "..#..........#..",
        "..#.########.#..",
        "..#..........#..",
        "..#..........#..",
        "..############..",
        "................",
        "................",
    }};
    return drawing;
}
// clang-format on

const std::vector<PixelArt>& printers() {
    // The initializer list copies the drawings. Its order is the index seen by callers: 0 is the
    // idle printer, 5 the signal one.
    static const std::vector<PixelArt> drawings{printerIdle(),  printerPrinting(),   printerLongPaper(),
                                                printerError(), printerLowBattery(), printerSignal()};
    return drawings;
}

const std::vector<PixelArt>& all() {
    // The lambda fills the vector once, before anyone can read it. The single drawings take places
    // 0 to 12 (the unqualified printer() is this namespace's own, at 9), the six printers 13 to
    // 18, and the tools follow from 19. A new single drawing shifts everything after it.
    static const std::vector<PixelArt> drawings = [] {
        std::vector<PixelArt> out{mug(),      lamp(),      plant(),   notebook(), clock(), pencils(), envelope(),
                                  calendar(), paperRoll(), printer(), warning(),  check(), cross()};
        out.insert(out.end(), printers().begin(), printers().end());
        out.insert(out.end(), tools().begin(), tools().end());
        return out;
    }();
    return drawings;
}

} // namespace quillop::Brand::Desk
