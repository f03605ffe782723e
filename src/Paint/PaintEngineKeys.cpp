// The key dispatcher, the cancellation of a gesture and the fat-bits shortcuts.
#include "Paint/PaintEngine.h"

namespace quillop {

bool PaintEngine::key(const std::string& name, bool shift) {
    // Any key ends a polygon in progress, open.
    if (polygon_) {
        finishPolygon(false);
        return true;
    }
    if (!text_ && !sticker_) {
        // Arrow keys do not move a selection.
        if ((name == "Backspace" || name == "Delete") && selection_) {
            deleteSelection();
            return true;
        }
        return false;
    }
    return keyFloating(name, shift);
}

void PaintEngine::cancelGesture(std::int64_t stepsBefore) {
    gesture_.reset();
    alt_.reset();
    if (polygon_ && polygon_->points.size() == 1) polygon_.reset();
    if (pending_) {
        Snapshot before = std::move(*pending_);
        pending_.reset();
        restore(std::move(before));
    }
    // The cancelled change is undone and cannot be redone.
    if (stepsBefore < recordedSteps_ && !past_.empty()) {
        undo();
        if (!future_.empty()) future_.pop_back();
    }
    changed();
}

void PaintEngine::fatBitsAt(double x, double y) {
    if (fat_) return;
    fatCenter_ = docPoint(x, y);
    toggleFat();
}

void PaintEngine::leaveFatBits() {
    if (fat_) toggleFat();
}

} // namespace quillop
