// Pressing and dragging text boxes and stickers with the lasso, select and text tools, and their keys.
#include "Paint/PaintEngine.h"

namespace quillop {

bool PaintEngine::pressFloating(Point, const Modifiers&) {
    // Text boxes and stickers arrive with their own facet; until then a text-tool press does nothing.
    return tool_ == Tool::text;
}

void PaintEngine::dragText(TextGesture&, Point) {}

void PaintEngine::dragSticker(StickerGesture&, Point, const Modifiers&) {}

bool PaintEngine::keyFloating(const std::string&, bool) {
    return false;
}

} // namespace quillop
