// Undo and redo: whole-state snapshots whose pictures share their bytes with the live state until written.
#include "Paint/PaintEngine.h"

#include "Paint/UndoBudget.h"
#include "Runtime/Contract.h"

#include <limits>

namespace quillop {

// The values must stand in the order of Snapshot's fields. Tool, scroll and turn are not part of a
// step, so undo leaves the turn alone.
Snapshot PaintEngine::currentSnapshot() const {
    return {doc_, docID_, selection_, texts_, text_, stickers_, sticker_};
}

// Must run before the change it stands for. A pending snapshot is used in place of the live state
// and always makes a step of its own.
void PaintEngine::record(std::optional<std::string> name) {
    // A run of like steps (typing, nudging) stays one step: undo returns to where the run began.
    if (!pending_ && name && lastStep_ == name) return;
    Snapshot snapshot = pending_ ? std::move(*pending_) : currentSnapshot();
    pending_.reset();
    lastStep_ = std::move(name);
    past_.push_back(std::move(snapshot));
    QUILLOP_REQUIRE(recordedSteps_ < std::numeric_limits<std::int64_t>::max(), "the step counter never overflows");
    ++recordedSteps_;
    future_.clear();
    trimUndo();
}

void PaintEngine::trimUndo() {
    // A step is added one at a time, so one erase is enough for the count; the byte budget may
    // need several.
    if (std::int64_t(past_.size()) > PaintMeasures::undoLimit) past_.erase(past_.begin());
    // The last remaining snapshot stays whatever its size.
    while (past_.size() >= 2 && undoBytes(past_, future_) > undoByteBudget) past_.erase(past_.begin());
}

void PaintEngine::checkpoint() {
    // Recorded before the new ID is taken, so undo brings the old ID back.
    record(std::nullopt);
    docID_ = takeID();
}

void PaintEngine::undo() {
    polygon_.reset();
    alt_.reset();
    // The pending snapshot becomes a step and is popped again just below, so undo returns to it.
    if (pending_) {
        record(std::nullopt);
        changed();
    }
    if (past_.empty()) {
        changed();
        return;
    }
    Snapshot snapshot = std::move(past_.back());
    past_.pop_back();
    future_.push_back(currentSnapshot());
    restore(std::move(snapshot));
}

void PaintEngine::redo() {
    if (future_.empty()) return;
    Snapshot snapshot = std::move(future_.back());
    future_.pop_back();
    // Pushed directly, since record would clear the steps still to be redone.
    past_.push_back(currentSnapshot());
    restore(std::move(snapshot));
}

void PaintEngine::restore(Snapshot snapshot) {
    doc_ = std::move(snapshot.doc);
    docID_ = snapshot.docID;
    selection_ = std::move(snapshot.selection);
    texts_ = std::move(snapshot.texts);
    text_ = std::move(snapshot.text);
    stickers_ = std::move(snapshot.stickers);
    sticker_ = std::move(snapshot.sticker);
    if (text_) textStyle_ = text_->words.style;
    // These act on the text and sticker just restored, so they must follow the assignments above.
    if (tool_ != Tool::text) commitText();
    if (!isStickerTool(tool_)) commitSticker();
    gesture_.reset();
    alt_.reset();
    // Typing after an undo starts a new step.
    lastStep_.reset();
    dirty_ = true;
    // The restored document may have another size, so the scroll is clamped again; scrollTo also
    // calls changed.
    scrollTo(double(scrollX_), double(scrollY_));
}

} // namespace quillop
