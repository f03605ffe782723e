// The selection (marked, lifted and floating) and the clipboard.
#include "Paint/PaintEngine.h"

#include "Paint/SelectionOps.h"
#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop {

namespace {

// A dot of the selection counts when there is no mask or its mask dot is set.
bool counts(const Selection& selection, std::int64_t c, std::int64_t r) {
    return !selection.mask || selection.mask->dot(c, r) != 0;
}

// The image with the dots outside the mask made paper.
Bitmap masked(Bitmap image, const Selection& s) {
    if (!s.mask) return image;
    auto& bits = image.mutableBits();
    for (std::int64_t r = 0; r < image.height(); ++r)
        for (std::int64_t c = 0; c < image.width(); ++c)
            if (!counts(s, c, r)) bits[std::size_t(r * image.width() + c)] = 0;
    return image;
}

// Places a span of w dots in the visible span low … high: centred, or from low when it does not fit.
std::int64_t centredIn(std::int64_t low, std::int64_t high, std::int64_t w) {
    return std::min(std::max(low, high - w), std::max(low, ((low + high) >> 1) - (w >> 1)));
}

} // namespace

void PaintEngine::commitSelection() {
    if (!selection_) return;
    if (selection_->image) {
        stampSelection(*selection_, doc_);
        docID_ = takeID();
    }
    selection_.reset();
    changed();
}

void PaintEngine::liftSelection(bool erase) {
    QUILLOP_REQUIRE(selection_ && !selection_->image, "only a marked selection is lifted");
    Selection& s = *selection_;
    s.image = masked(doc_.cropped(s.rect), s);
    if (!erase) return;
    const Rect inside = s.rect.intersection(doc_.bounds());
    if (inside.isEmpty()) return;
    auto& bits = doc_.mutableBits();
    for (std::int64_t y = inside.top; y < inside.bottom; ++y)
        for (std::int64_t x = inside.left; x < inside.right; ++x)
            if (counts(s, x - s.rect.left, y - s.rect.top)) bits[std::size_t(y * doc_.width() + x)] = 0;
    docID_ = takeID();
}

bool PaintEngine::selectionContains(std::int64_t x, std::int64_t y) const {
    if (!selection_) return false;
    const Selection& s = *selection_;
    if (!s.mask) return s.rect.contains({x, y});
    // A lasso is easier to grab two dots around its outline.
    const std::int64_t c = x - s.rect.left, r = y - s.rect.top;
    for (std::int64_t dy = -2; dy <= 2; ++dy)
        for (std::int64_t dx = -2; dx <= 2; ++dx)
            if (s.mask->dot(c + dx, r + dy) != 0) return true;
    return false;
}

void PaintEngine::copy() {
    if (!selection_) return;
    const Selection& s = *selection_;
    const Bitmap image = masked(s.image ? *s.image : doc_.cropped(s.rect), s);
    // Stored as the view shows it, so that it pastes upright in any view.
    std::optional<Bitmap> mask;
    if (s.mask) mask = s.mask->turned(turn_);
    clipboard_->setPicture({image.turned(turn_), std::move(mask)});
    changed();
}

void PaintEngine::cut() {
    copy();
    deleteSelection();
}

void PaintEngine::deleteSelection() {
    if (selection_) {
        checkpoint();
        if (!selection_->image) liftSelection(true);
        selection_.reset();
        dirty_ = true;
    } else if (text_) {
        if (std::ranges::any_of(text_->words.lines, [](const std::string& line) { return !line.empty(); })) {
            record(std::nullopt);
            dirty_ = true;
        }
        text_.reset();
    } else if (sticker_) {
        record(std::nullopt);
        sticker_.reset();
        dirty_ = true;
    }
    changed();
}

void PaintEngine::paste(std::optional<Bitmap> image, std::optional<Bitmap> mask) {
    if (image) {
        QUILLOP_REQUIRE(!mask || (mask->width() == image->width() && mask->height() == image->height()),
                        "a pasted mask has the image's size");
        if (mask && !mask->inkBounds().isEmpty()) {
            const Rect ink = mask->inkBounds();
            image = image->cropped(ink);
            mask = mask->cropped(ink);
        }
        clipboard_->setPicture({std::move(*image), std::move(mask)});
    }
    std::optional<ClipboardPicture> picture = clipboard_->picture();
    if (!picture) return;
    commitSelection();
    commitText();
    commitSticker();
    checkpoint();
    Bitmap turnedImage = picture->image.turned(-turn_);
    std::optional<Bitmap> turnedMask;
    if (picture->mask) turnedMask = picture->mask->turned(-turn_);
    const std::int64_t w = turnedImage.width(), h = turnedImage.height();
    // Centred in the part of the document the view shows.
    const Viewport v = viewport();
    const std::int64_t x = centredIn(std::max<std::int64_t>(v.x, 0), std::min(doc_.width(), v.x + v.width), w);
    const std::int64_t y = centredIn(std::max<std::int64_t>(v.y, 0), std::min(doc_.height(), v.y + v.height), h);
    const Selection::Kind kind = turnedMask ? Selection::Kind::lasso : Selection::Kind::rect;
    selection_ = Selection{kind, {x, y, x + w, y + h}, std::move(turnedImage), std::move(turnedMask)};
    if (tool_ != Tool::lasso && tool_ != Tool::select)
        tool_ = kind == Selection::Kind::lasso ? Tool::lasso : Tool::select;
    dirty_ = true;
    changed();
}

std::optional<Bitmap> PaintEngine::clipboardImage() const {
    std::optional<ClipboardPicture> picture = clipboard_->picture();
    if (!picture) return std::nullopt;
    return std::move(picture->image);
}

void PaintEngine::setClipboard(std::shared_ptr<PaintClipboard> clipboard) {
    QUILLOP_REQUIRE(clipboard != nullptr, "the engine always has a clipboard");
    clipboard_ = std::move(clipboard);
}

void PaintEngine::changeSelection(bool rectOnly, const std::function<void(Selection&)>& change) {
    if (!selection_ || (rectOnly && selection_->kind != Selection::Kind::rect)) return;
    checkpoint();
    if (!selection_->image) liftSelection(true);
    change(*selection_);
    dirty_ = true;
    changed();
}

void PaintEngine::invertSelection() {
    changeSelection(false, [](Selection& s) {
        Bitmap image = *s.image;
        auto& bits = image.mutableBits();
        for (std::int64_t r = 0; r < image.height(); ++r)
            for (std::int64_t c = 0; c < image.width(); ++c)
                if (counts(s, c, r)) {
                    auto& dot = bits[std::size_t(r * image.width() + c)];
                    dot = dot != 0 ? 0 : 1;
                }
        s.image = std::move(image);
    });
}

void PaintEngine::fillSelection() {
    const Pattern pattern = viewPattern();
    changeSelection(false, [&pattern](Selection& s) {
        Bitmap image = *s.image;
        auto& bits = image.mutableBits();
        // The fill lines up with everything else painted in the pattern: it is anchored at the document.
        for (std::int64_t r = 0; r < image.height(); ++r)
            for (std::int64_t c = 0; c < image.width(); ++c)
                if (counts(s, c, r))
                    bits[std::size_t(r * image.width() + c)] = pattern.isInk(s.rect.left + c, s.rect.top + r) ? 1 : 0;
        s.image = std::move(image);
    });
}

void PaintEngine::flipHorizontal() {
    // Left to right as the view shows it: across the document's rows in a view turned on its side.
    const bool odd = turn_ & 1;
    changeSelection(true,
                    [odd](Selection& s) { s.image = odd ? flippedTopBottom(*s.image) : flippedLeftRight(*s.image); });
}

void PaintEngine::flipVertical() {
    const bool odd = turn_ & 1;
    changeSelection(true,
                    [odd](Selection& s) { s.image = odd ? flippedLeftRight(*s.image) : flippedTopBottom(*s.image); });
}

void PaintEngine::rotateSelection() {
    changeSelection(true, [](Selection& s) {
        const std::int64_t w = s.image->width(), h = s.image->height();
        s.image = s.image->turned(-1);
        // The rect turns about its centre.
        const std::int64_t left = ((s.rect.left + s.rect.right) >> 1) - (h >> 1);
        const std::int64_t top = ((s.rect.top + s.rect.bottom) >> 1) - (w >> 1);
        s.rect = {left, top, left + h, top + w};
    });
}

void PaintEngine::traceEdges(bool shift) {
    const std::int64_t turn = turn_;
    changeSelection(true, [turn, shift](Selection& s) {
        // Traced as the view shows the image, so the thick sides lie right and below on screen.
        s.image = traceEdgeDots(s.image->turned(turn), shift ? 3 : 2).turned(-turn);
    });
}

} // namespace quillop
