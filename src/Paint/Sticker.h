#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Pattern.h"
#include "Paint/Point.h"
#include "Paint/Rect.h"
#include "Paint/StickerKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// A sticker floating over the document.
struct Sticker {
    std::int64_t id = 0;
    StickerKind kind = StickerKind::bubble;
    // In document dots.
    Rect rect;
    // Quarter turns.
    std::int64_t turn = 0;
    // The chosen fill; none uses the catalogue's.
    std::optional<Pattern> fill;
    // Its text, lines joined by "\n".
    std::string words;

    bool operator==(const Sticker&) const = default;
};

// A sticker rendered once and cached.
struct SetSticker {
    Bitmap ink;
    Bitmap paper;
    // The dots of the typing caret.
    std::vector<Point> caret;
};

} // namespace quillop
