// The document as a whole: starting and closing it, saving and reverting, its height, and the finished
// picture with everything that floats over it.
#include "Paint/PaintEngine.h"

#include "Paint/SelectionOps.h"
#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop {

namespace {

// The row count the height commands use: between 8 and 8000 / scale (at least 8).
std::int64_t clampedRows(std::int64_t rows, std::int64_t scale) {
    // The division below depends on this check, since a scale of zero has no quotient.
    QUILLOP_REQUIRE(scale > 0, "a document's scale is at least 1");
    const std::int64_t limit = PaintMeasures::maxHeight / scale;
    // At scale 3 the limit is 8000 / 3 = 2666, so 5 rows become 8 and 3000 become 2666. Raising
    // the limit itself to the minimum keeps the range from turning inside out when a large scale
    // makes the quotient smaller than 8.
    return std::min(std::max(limit, PaintMeasures::minHeight), std::max(rows, PaintMeasures::minHeight));
}

} // namespace

// Drops the history, the selection and any gesture under way, since they belong to the picture
// being left. The picture, the settled texts and stickers and the dirty flag stay with the
// callers, which must set them first because changed() runs at the end.
void PaintEngine::resetEditState() {
    alt_.reset();
    selection_.reset();
    past_.clear();
    future_.clear();
    pending_.reset();
    lastStep_.reset();
    gesture_.reset();
    polygon_.reset();
    fat_ = false;
    scrollY_ = 0;
    scrollX_ = 0;
    changed();
}

// With a picture given, the height is ignored and the picture's own size holds. Otherwise the page
// gets its width from the scale, and at least one row.
void PaintEngine::startDocument(std::int64_t scale, std::int64_t height, std::string name,
                                std::optional<Bitmap> picture) {
    if (picture) {
        doc_ = std::move(*picture);
    } else {
        QUILLOP_REQUIRE(scale > 0, "a document's scale is at least 1");
        doc_ = Bitmap(PaintMeasures::paperWidth / scale, std::max<std::int64_t>(height, 1));
    }
    docID_ = takeID();
    scale_ = scale;
    name_ = std::move(name);
    texts_.clear();
    text_.reset();
    stickers_.clear();
    sticker_.reset();
    // The starting picture counts as the saved state, with no texts or stickers, so revert() works
    // before the first save.
    saved_ = Saved{doc_, {}, {}};
    dirty_ = false;
    windowOpen_ = true;
    turn_ = 0;
    resetEditState();
}

// The picture and its saved state stay in memory; mouseDown() ignores presses while the window is
// closed.
void PaintEngine::closeWindow() {
    windowOpen_ = false;
    texts_.clear();
    text_.reset();
    stickers_.clear();
    sticker_.reset();
    resetEditState();
}

// The edited box goes last, so flattened() stamps it over the others. It is copied, and editing
// goes on.
std::vector<TextBlock> PaintEngine::committedTexts() const {
    std::vector<TextBlock> out = texts_;
    if (text_ && text_->hasWords()) out.push_back(*text_);
    return out;
}

// The selection is committed first because the saved state has no place for one. The edited text
// and sticker are copied instead, so saving does not end their editing.
void PaintEngine::markSaved(std::optional<std::string> name) {
    commitSelection();
    if (name) name_ = std::move(*name);
    std::vector<Sticker> stickers = stickers_;
    if (sticker_) stickers.push_back(*sticker_);
    saved_ = Saved{doc_, committedTexts(), std::move(stickers)};
    dirty_ = false;
    changed();
}

// The saved state is copied, not moved out, so it can be reverted to again. The history is cleared
// with the rest, so a revert cannot be undone.
void PaintEngine::revert() {
    if (!saved_) return;
    doc_ = saved_->doc;
    docID_ = takeID();
    texts_ = saved_->texts;
    text_.reset();
    stickers_ = saved_->stickers;
    sticker_.reset();
    dirty_ = false;
    resetEditState();
}

void PaintEngine::stampSticker(const Sticker& sticker, Bitmap& into) const {
    const SetSticker set = setSticker(sticker);
    // The size comes from the set ink, not from the rectangle's right and bottom edges. Clipping
    // to the target keeps the direct indexing below inside the bits.
    const Rect area = Rect{sticker.rect.left, sticker.rect.top, sticker.rect.left + set.ink.width(),
                           sticker.rect.top + set.ink.height()}
                          .intersection(into.bounds());
    if (area.isEmpty()) return;
    auto& bits = into.mutableBits();
    for (std::int64_t y = area.top; y < area.bottom; ++y)
        for (std::int64_t x = area.left; x < area.right; ++x) {
            // A sticker whose left edge is at -3 starts at x = 0 with c = 3, so its first three
            // columns are skipped.
            const std::int64_t c = x - sticker.rect.left, r = y - sticker.rect.top;
            if (set.ink.dot(c, r) != 0)
                bits[std::size_t(y * into.width() + x)] = 1;
            else if (set.paper.dot(c, r) != 0)
                bits[std::size_t(y * into.width() + x)] = 0;
        }
}

void PaintEngine::stampText(const TextBlock& block, Bitmap& into) const {
    const SetText set = setText(block.words);
    for (std::int64_t i = 0; i < set.ink.height(); ++i)
        for (std::int64_t j = 0; j < set.ink.width(); ++j) {
            const bool ink = set.ink.dot(j, i) != 0;
            // A clear box stamps only its letters.
            if (!ink && (block.clear || set.paper.dot(j, i) == 0)) continue;
            const Point p = block.docPoint({set.left + j, set.top + i});
            into.setDot(p.x, p.y, ink ? 1 : 0);
        }
}

// Only the settled lists are stamped, so the edited text and sticker must be committed beforehand,
// as settleFloating() does. Clearing the lists keeps the items from being drawn a second time over
// their own dots.
void PaintEngine::stampFloating(Bitmap& into) {
    for (const Sticker& sticker : stickers_) stampSticker(sticker, into);
    for (const TextBlock& block : texts_) stampText(block, into);
    stickers_.clear();
    texts_.clear();
}

Bitmap PaintEngine::flattened() const {
    Bitmap picture = doc_;
    if (selection_) stampSelection(*selection_, picture);
    for (const Sticker& sticker : stickers_) stampSticker(sticker, picture);
    if (sticker_) stampSticker(*sticker_, picture);
    for (const TextBlock& block : committedTexts()) stampText(block, picture);
    return picture;
}

bool PaintEngine::wouldCropInk(std::int64_t rows) const {
    const std::int64_t n = clampedRows(rows, scale_);
    const Bitmap picture = flattened();
    const auto& bits = picture.bits();
    // For a picture 100 wide and 50 high, 40 rows start the search at dot 4000. With 60 rows the
    // minimum gives 5000, the end of the bits, and nothing is cropped.
    const std::int64_t from = std::min(n, picture.height()) * picture.width();
    return std::any_of(bits.begin() + from, bits.end(), [](std::uint8_t dot) { return dot != 0; });
}

void PaintEngine::setHeight(std::int64_t rows) {
    const std::int64_t n = clampedRows(rows, scale_);
    // The clamped value is compared, so a request that changes nothing leaves no undo step and
    // keeps the selection.
    if (n == doc_.height()) return;
    commitSelection();
    checkpoint();
    doc_ = doc_.withHeight(n);
    docID_ = takeID();
    dirty_ = true;
    changed();
    scrollTo(double(scrollX_), double(scrollY_));
}

} // namespace quillop
