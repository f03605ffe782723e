#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillop {

// A drawing as rows of palette characters, the first row at the top. A character is one cell; cells are whole
// user-perceived characters, not bytes.
struct PixelArt {
    std::vector<std::string> rows;

    // One horizontal run of cells of one palette character.
    struct Run {
        std::string cell;
        // 0xRRGGBB
        std::uint32_t color = 0;
        int x = 0;
        int y = 0;
        int length = 1;
        bool operator==(const Run&) const = default;
    };

    // The characters of the first row; 0 without rows.
    int width() const;
    int height() const { return int(rows.size()); }

    // The runs of palette cells, row by row from the top, each row from the left. Cells outside the palette
    // add nothing; runs never span two rows.
    std::vector<Run> runs() const;

    bool operator==(const PixelArt&) const = default;
};

} // namespace quillop
