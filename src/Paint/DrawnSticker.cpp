#include "Paint/DrawnSticker.h"

#include "Paint/StickerPen.h"
#include "Paint/StickerWordsFit.h"

namespace quillop {

DrawnSticker drawnSticker(StickerKind kind, std::int64_t width, std::int64_t height, const std::optional<Pattern>& fill,
                          std::string_view words) {
    const StickerSpec entry = stickerSpec(kind);
    Pen pen(width, height);
    pen.drawShape(kind, fill.value_or(entry.fill.value_or(Pattern::white())));
    std::vector<Point> caret;
    if (entry.words) caret = fitWords(pen, entry.words->box, entry.words->angle, words);
    // The stamps wear after their words are written, so the words wear too.
    if (!entry.fill) pen.wear();
    return {std::move(pen.ink), std::move(pen.paper), std::move(caret)};
}

} // namespace quillop
