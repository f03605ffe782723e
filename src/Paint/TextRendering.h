#pragma once

#include "Paint/Bitmap.h"
#include "Paint/DisplayFonts.h"
#include "Paint/Rect.h"
#include "Paint/TextStyle.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillop {

// One line of text as ink, with margins: (width + 14) columns × (ascent + descent + 6) rows, the pen origin
// at column 3 and the top of the ascent at row 3.
struct RenderedLine {
    Bitmap ink;
    // The advance width in dots, the italic slant included.
    std::int64_t width = 0;
    std::int64_t originX = 3;
    // The row just below the baseline: ascent + 3.
    std::int64_t baseline = 0;
};

struct TextMetrics {
    std::int64_t ascent = 0;
    std::int64_t descent = 0;
    std::int64_t leading = 0;
    std::int64_t lineHeight = 0;

    bool operator==(const TextMetrics&) const = default;
};

// Sizes outside 1 … 256 are drawn at the nearest of the two (see drawableTextSize).

// One line (a UTF-8 text without line breaks) in a typeface, size and face.
RenderedLine renderLine(std::string_view text, FontName font, std::int64_t size, const Face& face,
                        const DisplayFonts& fonts);
// The metrics of a line: shadow adds two rows below the baseline and outline one; with the grid on the line
// height is rounded up to a multiple of 8.
TextMetrics textMetrics(FontName font, std::int64_t size, const Face& face, bool grid, const DisplayFonts& fonts);

// One laid-out line of a block: where its ink goes and its box on the page (right and bottom exclusive).
struct TextLine {
    std::int64_t left = 0;
    std::int64_t top = 0;
    Rect box;
    Bitmap ink;

    bool operator==(const TextLine&) const = default;
};

struct LaidOutLines {
    std::vector<TextLine> lines;
    // The right end of the last line drawn, and the last line's baseline.
    std::int64_t endX = 0;
    std::int64_t endY = 0;
};

// Lines laid out from the first line's baseline y, each aligned on its anchor: firstX for the first line,
// otherX for the others; an empty line draws nothing but still takes its line height.
LaidOutLines layOutLines(const std::vector<std::string>& lines, const TextStyle& style, std::int64_t firstX,
                         std::int64_t y, std::int64_t otherX, bool grid, const DisplayFonts& fonts);

} // namespace quillop
