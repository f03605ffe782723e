#pragma once

#include "Paint/PaintEngine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace quillop {

// The engine's inner state for tests: the fields no owner reads, and the steps other editor facets call.
struct PaintEngineProbe {
    PaintEngine& e;

    // A new document in place, as loading one would put it.
    void setDoc(Bitmap doc, std::int64_t scale = 1) {
        e.doc_ = std::move(doc);
        e.docID_ = e.takeID();
        e.scale_ = scale;
    }
    Bitmap& doc() { return e.doc_; }
    std::int64_t docID() const { return e.docID_; }
    std::int64_t scrollX() const { return e.scrollX_; }
    std::int64_t viewHeight() const { return e.viewHeight_; }
    Point fatOrigin() const { return e.fatOrigin_; }
    void setFatCenter(Point p) { e.fatCenter_ = p; }
    Tool prevTool() const { return e.prevTool_; }
    std::optional<Selection>& selection() { return e.selection_; }
    std::optional<TextBlock>& text() { return e.text_; }
    std::vector<TextBlock>& texts() { return e.texts_; }
    std::optional<Sticker>& sticker() { return e.sticker_; }
    std::vector<Sticker>& stickers() { return e.stickers_; }
    std::optional<Polygon>& polygon() { return e.polygon_; }
    std::optional<Bitmap>& alt() { return e.alt_; }
    std::optional<Snapshot>& pending() { return e.pending_; }
    const std::vector<Snapshot>& past() const { return e.past_; }
    const std::vector<Snapshot>& future() const { return e.future_; }
    Snapshot current() const { return e.currentSnapshot(); }
    void record(std::optional<std::string> name) { e.record(std::move(name)); }
    void checkpoint() { e.checkpoint(); }
    Rect editedTextBounds() const { return e.textBounds(*e.text_); }
    const std::optional<std::string>& lastStep() const { return e.lastStep_; }
    std::size_t setTextCount() const { return e.setTexts_.size(); }
    bool holdsSetText(const TextWords& words) const { return e.setTexts_.contains(words); }
    std::size_t setStickerCount() const { return e.setStickers_.size(); }
    void setTool(Tool tool) { e.tool_ = tool; }
    void stampFloating(Bitmap& into) { e.stampFloating(into); }

    // The bytes the undo stacks really hold: every distinct buffer of a document, selection image or mask
    // met in them, counted once however many snapshots share it.
    std::int64_t heldBytes() const {
        std::unordered_set<const void*> seen;
        std::int64_t total = 0;
        const auto add = [&](const Bitmap& b) {
            if (seen.insert(&b.bits()).second) total += std::int64_t(b.bits().size());
        };
        for (const auto* stack : {&e.past_, &e.future_})
            for (const Snapshot& s : *stack) {
                add(s.doc);
                if (s.selection && s.selection->image) add(*s.selection->image);
                if (s.selection && s.selection->mask) add(*s.selection->mask);
            }
        return total;
    }
};

} // namespace quillop
