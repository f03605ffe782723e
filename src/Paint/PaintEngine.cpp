// The engine's state, its change notification and its settings.
#include "Paint/PaintEngine.h"

#include "Paint/DefaultPatterns.h"
#include "Paint/EditorOps.h"
#include "Paint/Painter.h"
#include "Paint/StickerKind.h"
#include "Runtime/Contract.h"

#include <algorithm>
#include <limits>

namespace quillop {

PaintEngine::PaintEngine() : patterns_(defaultPatterns()) {}

// The counter rises before the callbacks run, so a callback that reads version() sees the new
// value. Either callback may be unset.
void PaintEngine::changed() {
    QUILLOP_REQUIRE(version_ < std::numeric_limits<std::int64_t>::max(), "the change counter never overflows");
    ++version_;
    if (onChange) onChange();
    if (onRedraw) onRedraw();
}

std::int64_t PaintEngine::takeID() {
    QUILLOP_REQUIRE(nextID_ < std::numeric_limits<std::int64_t>::max(), "identities never run out");
    return nextID_++;
}

const Pattern& PaintEngine::currentPattern() const {
    QUILLOP_REQUIRE(patIndex_ >= 0 && patIndex_ < std::int64_t(patterns_.size()), "the pattern index is valid");
    return patterns_[std::size_t(patIndex_)];
}

bool PaintEngine::acceptsTyping() const {
    return text_.has_value() || (sticker_ && stickerSpec(sticker_->kind).words.has_value());
}

bool PaintEngine::hasFloatingItem() const {
    const bool marquee = gesture_ && std::holds_alternative<Gesture::Marquee>(gesture_->kind);
    return marquee || selection_ || text_ || sticker_;
}

void PaintEngine::setTool(Tool tool, std::int64_t clicks) {
    commitSelection();
    finishPolygon(false);
    commitText();
    commitSticker();
    // The eraser is not remembered, so the first click of a double click does not overwrite the
    // tool to return to: brush, eraser, eraser ends on the brush.
    if (tool_ != Tool::eraser) prevTool_ = tool_;
    tool_ = tool;
    if (clicks >= 2 && windowOpen_) {
        if (tool == Tool::select) {
            selection_ = Selection{Selection::Kind::rect, visibleRect(), std::nullopt, std::nullopt};
        } else if (tool == Tool::pencil) {
            toggleFat();
        } else if (tool == Tool::eraser) {
            checkpoint();
            // The stickers and texts, including those committed above, become document dots first.
            // The white spans then clear what lies in view and leave the parts outside it.
            stampFloating(doc_);
            Painter painter(doc_, visibleRect());
            painter.pattern = Pattern::white();
            for (std::int64_t y = painter.clip.top; y < painter.clip.bottom; ++y)
                painter.span(y, painter.clip.left, painter.clip.right);
            doc_ = std::move(painter.target);
            tool_ = prevTool_;
            dirty_ = true;
            changed();
        }
    }
    changed();
}

void PaintEngine::setBrush(std::int64_t index) {
    brush_ = index;
    changed();
}

void PaintEngine::setPattern(std::int64_t index) {
    patIndex_ = index;
    // Only an edited sticker that already carries a fill takes the new pattern. The undo step is
    // recorded before the fill changes.
    if (sticker_ && sticker_->fill) {
        record(std::nullopt);
        sticker_->fill = currentPattern();
        dirty_ = true;
    }
    changed();
}

void PaintEngine::editPattern(std::int64_t index, const Pattern& pattern) {
    QUILLOP_REQUIRE(index >= 0 && index < std::int64_t(patterns_.size()), "an edited pattern is in the palette");
    patterns_[std::size_t(index)] = pattern;
    dirty_ = true;
    changed();
}

void PaintEngine::setLine(std::int64_t size, bool border) {
    lineSize_ = size;
    border_ = border;
    changed();
}

void PaintEngine::setMirrors(const Mirrors& mirrors) {
    mirrors_ = mirrors;
    changed();
}

void PaintEngine::toggleGrid() {
    grid_ = !grid_;
    changed();
}

void PaintEngine::applyTextStyle(const TextStyleChange& change) {
    textStyle_ = change.applied(textStyle_);
    if (text_) {
        // A box without words takes the new style with no undo step and no dirty mark, as the
        // setting itself does.
        if (text_->hasWords()) {
            record(std::nullopt);
            dirty_ = true;
        }
        text_->words.style = textStyle_;
    }
    changed();
}

Pattern PaintEngine::viewPattern() const {
    if (turn_ == 0) return currentPattern();
    // Turning back by turn_ cancels the turn the view adds: at turn_ 1 the result is the pattern
    // turned a quarter counter-clockwise.
    return rotatedPattern(currentPattern(), -turn_);
}

Pattern PaintEngine::pickPattern(double x, double y) const {
    const Point p = docPoint(x, y);
    // The block nearest the point: halves round up to the next multiple of 8.
    const std::int64_t bx = ((p.x + 4) >> 3) << 3;
    // For example, 3 goes to 0 and 4 to 8. The shift rounds down for negative values too, so −5
    // goes to −8.
    const std::int64_t by = ((p.y + 4) >> 3) << 3;
    std::array<std::uint8_t, 8> rows{};
    for (std::int64_t r = 0; r < 8; ++r)
        for (std::int64_t c = 0; c < 8; ++c)
            if (doc_.dot(bx + c, by + r) != 0) rows[std::size_t(r)] |= std::uint8_t(1 << (7 - c));
    // The opposite of viewPattern's turn, so a picked pattern that is used through viewPattern in
    // the same view matches the document's block again.
    return rotatedPattern(Pattern(rows), turn_);
}

void PaintEngine::commitText() {
    // A box that says nothing is dropped here instead of joining the finished texts.
    if (text_ && text_->hasWords()) texts_.push_back(*text_);
    text_.reset();
    lastStep_.reset();
}

void PaintEngine::commitSticker() {
    if (sticker_) {
        stickers_.push_back(*sticker_);
        sticker_.reset();
    }
    lastStep_.reset();
}

// Moves the polygon out of its member, leaves the finished picture in alt_ and lets commitAlt put
// it in the document. A filled polygon needs at least three points; otherwise the picture in base
// is used, with a last line back to the first point when close is set.
void PaintEngine::finishPolygon(bool close) {
    if (!polygon_) return;
    Polygon polygon = std::move(*polygon_);
    polygon_.reset();
    if (polygon.filled && polygon.points.size() > 2) {
        alt_ = filledShape(polygon.points, polygonMods_);
    } else {
        if (close && !polygon.points.empty()) {
            // Both ends move up and left by half the line size, rounded down: by 2 for size 5, by
            // 0 for size 1.
            const std::int64_t half = lineSize_ / 2;
            Painter painter(polygon.base, visibleRect());
            // The stored modifiers decide here because finishing can come from a tool change,
            // which brings no modifiers of its own.
            painter.pattern = polygonMods_.option ? viewPattern() : Pattern::black();
            painter.mode = polygonMods_.command ? PaintMode::or_ : PaintMode::copy;
            const Point last = polygon.points.back(), first = polygon.points.front();
            painter.line({last.x - half, last.y - half}, {first.x - half, first.y - half}, lineSize_);
            polygon.base = std::move(painter.target);
        }
        alt_ = std::move(polygon.base);
    }
    commitAlt();
}

void PaintEngine::commitAlt() {
    if (!alt_) return;
    Bitmap picture = std::move(*alt_);
    // Emptied before either way out below, so the callbacks run with no working copy left.
    alt_.reset();
    // An unchanged picture with no snapshot pending leaves no undo step and no dirty mark, but
    // still notifies.
    if (!pending_ && picture == doc_) {
        changed();
        return;
    }
    // Recorded while doc_ still holds the old picture, which the next line replaces.
    record(std::nullopt);
    doc_ = std::move(picture);
    docID_ = takeID();
    dirty_ = true;
    changed();
}

} // namespace quillop
