// ASCII art drawn with braille patterns: 2 × 4 dithered dots a cell.
#include "PrintRendering/AsciiArt.h"

#include "PrintRendering/Unicode.h"
#include "Runtime/Contract.h"

namespace quillop {

// Works in three passes: one mean grey for each dot, dithering of the dot grid in place, and
// packing of each 2 × 4 block into a character. With 8 × 16 cells a dot covers 4 × 4 pixels.
std::vector<std::string> AsciiArt::brailleLines(int w, int h, int c, int n, const Raster& raster) {
    const int dotWidth = w / 2;
    const int dotHeight = h / 4;
    QUILLOP_REQUIRE(dotWidth > 0 && dotHeight > 0, "braille cells are at least 2 × 4 pixels");
    const int across = 2 * c;
    const int down = 4 * n;
    std::vector<int> dots = cellMeans(dotWidth, dotHeight, across, down, raster);

    // Floyd–Steinberg over the dot grid, in whole numbers.
    std::vector<bool> set(dots.size());
    const auto spread = [&](int x, int y, int share) {
        // Shares that would land beside or below the grid are dropped.
        if (x < 0 || x >= across || y >= down) return;
        dots[std::size_t(y) * std::size_t(across) + std::size_t(x)] += share;
    };
    for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(across) + std::size_t(x);
            const int value = dots[i];
            set[i] = value < 128;
            // A black dot passes on its whole value, a white one its shortfall from 255. A value
            // of 100 turns black and hands 43 to the right, 18 below left, 31 below and 6 below
            // right; truncation loses the other 2.
            const int error = set[i] ? value : value - 255;
            spread(x + 1, y, 7 * error / 16);
            if (x > 0) spread(x - 1, y + 1, 3 * error / 16);
            spread(x, y + 1, 5 * error / 16);
            spread(x + 1, y + 1, error / 16);
        }
    }

    // Unicode's braille dot numbering: dots 1–3 and 7 down the left, 4–6 and 8 down the right.
    static constexpr int masks[4][2] = {{1, 8}, {2, 16}, {4, 32}, {64, 128}};
    std::vector<std::string> lines(static_cast<std::size_t>(n));
    for (int line = 0; line < n; ++line) {
        for (int column = 0; column < c; ++column) {
            // U+2800 is the blank pattern, and each mask is a bit of its own, so adding them
            // combines the dots: a full left column adds 1 + 2 + 4 + 64 = 71 and gives U+2847.
            char32_t pattern = 0x2800;
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 2; ++i)
                    if (set[std::size_t(4 * line + k) * std::size_t(across) + std::size_t(2 * column + i)])
                        pattern += char32_t(masks[k][i]);
            unicode::appendScalar(lines[std::size_t(line)], pattern);
        }
    }
    return lines;
}

} // namespace quillop
