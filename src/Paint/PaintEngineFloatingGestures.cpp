// Pressing and dragging text boxes and stickers with the lasso, select and text tools, and their keys.
#include "Paint/PaintEngine.h"

#include "Paint/EditorOps.h"
#include "Paint/RoundHalfUp.h"
#include "Paint/StickerKind.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

std::optional<TextBlock> PaintEngine::textAt(Point p) const {
    // The edited box is on top; a box that says nothing cannot be picked up.
    const auto hit = [&](const TextBlock& block) { return block.hasWords() && textBounds(block).contains(p); };
    if (text_ && hit(*text_)) return text_;
    // Walking backwards finds the box stamped last, which is the one seen on top where boxes
    // overlap.
    for (auto it = texts_.rbegin(); it != texts_.rend(); ++it)
        if (hit(*it)) return *it;
    return std::nullopt;
}

// With the text tool a box with words wins over a sticker, and a new box is started only where
// neither is hit. The other tools can pick up only stickers here. False lets mouseDown() go on to
// settle the floating items.
bool PaintEngine::pressFloating(Point p, const Modifiers& mods) {
    const bool textTool = tool_ == Tool::text;
    if (textTool && textAt(p)) {
        pressText(p, mods.command);
        return true;
    }
    if (grabSticker(p)) return true;
    if (textTool) {
        pressText(p, mods.command);
        return true;
    }
    return false;
}

void PaintEngine::pressText(Point p, bool clear) {
    commitSelection();
    commitSticker();
    if (const std::optional<TextBlock> found = textAt(p)) {
        // Pressing the box already being edited leaves it in place. For another box, the old one
        // is committed first, and the new one is taken out of the list so that it does not exist
        // twice.
        if (!text_ || text_->id != found->id) {
            commitText();
            std::erase_if(texts_, [&](const TextBlock& block) { return block.id == found->id; });
            text_ = *found;
            // Boxes started later take on the style of the box picked up last.
            textStyle_ = found->words.style;
        }
        gesture_ = Gesture{TextGesture{p, found->at, textBounds(*found), false, Snap{}}};
    } else {
        // A new, empty box: it records nothing, and vanishes unless something is typed into it.
        commitText();
        Point at = p;
        // Rounds to the nearest multiple of 8: 11 gives 15 >> 3 = 1 and so 8, while 12 gives 16.
        if (grid_) at = {((p.x + 4) >> 3) << 3, ((p.y + 4) >> 3) << 3};
        text_ = TextBlock{takeID(), at, turn_, TextWords{{}, textStyle_, grid_}, clear};
    }
    lastStep_.reset();
    changed();
}

bool PaintEngine::grabSticker(Point p) {
    std::optional<Sticker> taken;
    std::optional<Point> anchor;
    // A corner of the edited sticker is tried before any sticker's body. The anchor it yields
    // makes dragSticker() resize; without one the sticker is moved.
    if (const std::optional<Point> corner = stickerCorner(p.x, p.y)) {
        taken = sticker_;
        anchor = corner;
    } else {
        taken = stickerAt(p.x, p.y);
    }
    // A miss returns before anything is committed, so pressFloating() can still try something
    // else.
    if (!taken) return false;
    commitSelection();
    commitText();
    if (!sticker_ || sticker_->id != taken->id) {
        commitSticker();
        std::erase_if(stickers_, [&](const Sticker& s) { return s.id == taken->id; });
        sticker_ = *taken;
    }
    gesture_ = Gesture{StickerGesture{p, taken->rect, anchor, false, Snap{}}};
    lastStep_.reset();
    changed();
    return true;
}

void PaintEngine::dragText(TextGesture& gesture, Point p) {
    if (!text_) return;
    // The move is measured from the press, not from the last position, so snapping does not add up
    // over a drag.
    const SnappedMove move = snappedMove(gesture.start, gesture.rect, p);
    gesture.snap = move.snap;
    const Point at{gesture.from.x + move.dx, gesture.from.y + move.dy};
    if (at == text_->at) return;
    // The whole drag undoes at once.
    if (!gesture.moved) record(std::nullopt);
    gesture.moved = true;
    text_->at = at;
    dirty_ = true;
}

void PaintEngine::dragSticker(StickerGesture& gesture, Point p, const Modifiers& mods) {
    if (!sticker_) return;
    Rect rect;
    if (!gesture.anchor) {
        const SnappedMove move = snappedMove(gesture.start, gesture.rect, p);
        gesture.snap = move.snap;
        const Rect& r = gesture.rect;
        rect = {r.left + move.dx, r.top + move.dy, r.right + move.dx, r.bottom + move.dy};
    } else {
        // Resized from the opposite corner, never below a smallest size that looks the same at every scale.
        const Point a = *gesture.anchor;
        // Scale 1 gives 16 dots and scale 3 gives 5; from scale 4 on, the result stays at 4.
        const std::int64_t rounded = roundHalfUp(16.0 / double(scale_));
        const std::int64_t m = rounded < 5 ? 4 : rounded;
        // Both end dots count: an anchor at 10 and a pointer at 29 make a width of 20.
        std::int64_t w = std::max(m, std::abs(p.x - a.x) + 1);
        const std::int64_t h0 = std::abs(p.y - a.y) + 1;
        std::int64_t h = std::max(m, h0);
        if (mods.shift) {
            const double aspect = double(gesture.rect.width()) / double(gesture.rect.height());
            // The side that is larger in proportion decides. From a 40 by 20 sticker at scale 1, a
            // drag to 60 by 20 has ratio 3 against 2, so the height becomes 30; a drag to 30 by 20
            // has 1.5, so the width becomes 40.
            if (double(w) / double(std::max(m, h0)) > aspect) {
                h = std::max(m, roundHalfUp(double(w) / aspect));
            } else {
                w = std::max(m, roundHalfUp(aspect * double(std::max(m, h0))));
            }
        }
        // The anchor's dot stays covered on either side. With the anchor at 50 and the pointer at
        // 31, the width is 20, the left edge 31 and the exclusive right edge 51.
        const std::int64_t left = p.x >= a.x ? a.x : a.x - w + 1;
        const std::int64_t top = p.y >= a.y ? a.y : a.y - h + 1;
        rect = {left, top, left + w, top + h};
    }
    if (rect == sticker_->rect) return;
    // Recorded before the rectangle changes and only once per drag, so a press without movement
    // leaves no undo step.
    if (!gesture.moved) record(std::nullopt);
    gesture.moved = true;
    sticker_->rect = rect;
    dirty_ = true;
}

// Arrows are looked up first, so they move the item even while words are being typed. The caller
// must make sure that a text or a sticker is being edited, because without a text the sticker is
// read unchecked.
bool PaintEngine::keyFloating(const std::string& name, bool shift) {
    if (const auto step = arrowSteps().find(name); step != arrowSteps().end()) {
        nudge(step->second.x, step->second.y, shift ? 8 : 1);
        return true;
    }
    if (text_) return type(name);
    // A sticker with words takes every key as typing (Backspace edits them, Delete is not used).
    if (stickerSpec(sticker_->kind).words) return type(name);
    if (name == "Backspace" || name == "Delete") {
        deleteSelection();
        return true;
    }
    return false;
}

} // namespace quillop
