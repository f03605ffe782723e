/*
 * Holds the bitmap, selection, texts and stickers together by value, so later edits to the live
 * picture do not alter a stored step.
 */
#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Selection.h"
#include "Paint/Sticker.h"
#include "Paint/TextBox.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// One undo step.
struct Snapshot {
    Bitmap doc;
    std::int64_t docID = 0;
    std::optional<Selection> selection;
    std::vector<TextBlock> texts;
    std::optional<TextBlock> text;
    std::vector<Sticker> stickers;
    std::optional<Sticker> sticker;
};

} // namespace quillop
