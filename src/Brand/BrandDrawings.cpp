/*
 * Holds the palette and the brand drawings, and picks the menu-bar icon for a state. The palette
 * gives the characters their meaning: PixelArt::runs() looks each cell up in it, and a character
 * without an entry draws nothing. Two of the icons are stored whole, the third is derived from
 * printer() by dropping its colours. Palette and stored drawings are made once, on first use, and
 * shared, while menuBarArt() returns a drawing of the caller's own.
 */
#include "Brand/Brand.h"

namespace quillop::Brand {

const std::map<std::string, std::uint32_t>& palette() {
    // The keys are strings because a cell can be longer than one byte. The map's order also fixes
    // the order of the paths in pixelArtSVG().
    static const std::map<std::string, std::uint32_t> colors{{"#", 0x000000}, {"w", 0xFFFFFF}, {"o", 0xFF5A36}};
    return colors;
}

const PixelArt& logo() {
    // logoPNG() divides by this drawing's width and returns a square, so it has to stay sixteen by
    // sixteen.
    static const PixelArt art{{
        "................",
        "................",
        "....#########...",
        "....#wwwwwww#...",
        "....#w#####w#...",
        "....#wwwwwww#...",
        "....#w###www#...",
        "....#wwwwwww#...",
        "..############..",
        ".#oooooooooooo#.",
        ".#oooooooooooo#.",
        ".#oooooooooooo#.",
        ".#ooooooooo##o#.",
        ".#oooooooooooo#.",
        "..############..",
        "................",
    }};
    return art;
}

const PixelArt& printer() {
    static const PixelArt art{{
        "................",
        "....#########...",
        "...#ooooooooo#..",
        "...#ooooooooo#..",
        "....#########...",
        "....#wwwwwww#...",
        "....#w#####w#...",
        "....#wwwwwww#...",
        "....#w###www#...",
        "....#wwwwwww#...",
        "....#w####ww#...",
        "....#wwwwwww#...",
        "....#w#www#w#...",
        "....##.#w#.##...",
        "....#...#...#...",
        "................",
    }};
    return art;
}

namespace {
const PixelArt& ready() {
    static const PixelArt art{{
        "................",
        "....#########...",
        "...###########..",
        "...###########..",
        "................",
        "....#########...",
        "....##.....##...",
        "....#########...",
        "....##...####...",
        "....#########...",
        "....##....###...",
        "....#########...",
        "....#########...",
        "....##.###.##...",
        "....#...#...#...",
        "................",
    }};
    return art;
}

const PixelArt& printing() {
    static const PixelArt art{{
        "................",
        "....#########...",
        "...###########..",
        "...###########..",
        "................",
        "....#########...",
        "....##.#.#.##...",
        "....#########...",
        "....##.#.####...",
        "....#########...",
        "....##.#.#.##...",
        "....#########...",
        "....#########...",
        "....##.###.##...",
        "....#...#...#...",
        "................",
    }};
    return art;
}
} // namespace

PixelArt menuBarArt(MenuBarState state) {
    switch (state) {
    case MenuBarState::ready:
        return ready();
    case MenuBarState::printing:
        return printing();
    case MenuBarState::unavailable:
        break;
    }
    // Only the black cells of the printer survive: its outline.
    PixelArt outline = printer();
    // Works on a copy, so the shared printer keeps its colours: "...#ooooooooo#.." becomes
    // "...#.........#..". One byte is one cell here because the drawing is plain ASCII.
    for (std::string& row : outline.rows) {
        for (char& c : row)
            if (c != '#') c = '.';
    }
    return outline;
}

} // namespace quillop::Brand
