#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Pattern.h"
#include "Paint/Point.h"
#include "Paint/StickerKind.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillop {

// A sticker drawn at its size, unturned.
struct DrawnSticker {
    Bitmap ink;
    Bitmap paper;
    // The words' caret dots; empty for a kind without words.
    std::vector<Point> caret;
};

// Draws a sticker without the canvas: the kind's shapes in the fill (else the catalogue's, else white), its
// words fitted when the kind carries words, and the wear of a stamp. Sizes below 1 are taken as 1.
DrawnSticker drawnSticker(StickerKind kind, std::int64_t width, std::int64_t height, const std::optional<Pattern>& fill,
                          std::string_view words);

} // namespace quillop
