// The pointer entry points, the gesture machine, and the tools that paint without a shape of their own: the
// grabber, the fill bucket, the pencil, the brush with its mirrors, the spray and the eraser.
#include "Paint/PaintEngine.h"

#include "Paint/Brushes.h"
#include "Paint/RoundHalfUp.h"
#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillop {

namespace {

bool isPolygonTool(Tool tool) {
    return tool == Tool::polygon || tool == Tool::filledPolygon;
}

} // namespace

// The order of the cases matters: scrolling, floating items and the fat toggle come before
// settleFloating(), so they leave floating items unstamped. The painting tools that remain work on
// a copy in alt_, which finishGesture() commits.
void PaintEngine::mouseDown(const Modifiers& mods, std::int64_t clicks, double x, double y) {
    if (!windowOpen_) return;
    const Point p = docPoint(x, y);
    // A polygon takes its clicks at the release.
    if (polygon_) return;
    // A snapshot still waiting from an earlier press is recorded now, because settleFloating() may
    // put a new one in its place.
    if (pending_) {
        record(std::nullopt);
        changed();
    }
    if (!fat_) fatCenter_ = p;
    // This relies on the order of the Tool values: every tool from fill upwards commits the
    // selection, so moving an entry in that list changes which tools do.
    if (tool_ == Tool::grabber || rawValue(tool_) >= rawValue(Tool::fill)) commitSelection();
    if (tool_ == Tool::grabber || (tool_ == Tool::pencil && mods.option && fat_)) {
        // Scrolling keeps the raw pointer position and the offsets at the press, because document
        // points shift while the view moves.
        gesture_ = Gesture{Gesture::Scroll{x, y, scrollX_, scrollY_, fatOrigin_}};
        return;
    }
    if (isStickerTool(tool_) && pressFloating(p, mods)) return;
    if (tool_ == Tool::pencil && mods.command) {
        toggleFat();
        return;
    }
    settleFloating();
    switch (tool_) {
    case Tool::lasso:
    case Tool::select:
        pressSelection(p, mods, clicks);
        return;
    case Tool::fill:
        fillAt(p);
        return;
    default:
        break;
    }
    // The copy is taken after settling, so it already contains the stamped texts and stickers, and
    // doc_ stays untouched while the stroke is drawn.
    alt_ = doc_;
    switch (tool_) {
    case Tool::spray:
    case Tool::brush:
    case Tool::eraser:
        gesture_ = Gesture{Gesture::Stroke{p, Constraint{p, true, true}}};
        // Stamping at the press lets a click without a drag leave a mark.
        stampAt(p, mods);
        break;
    case Tool::pencil: {
        const Point q = penPoint(p, 1);
        // A stroke begun on ink draws paper for its whole length.
        pencilWhite_ = doc_.dot(q.x, q.y) != 0;
        gesture_ = Gesture{Gesture::Stroke{q, Constraint{q, true, true}}};
        // A line from the point to itself puts down the first dot.
        pencilLine(q, q);
        break;
    }
    default:
        pressShape(p, mods, clicks);
        // The polygon tools notify, or not, themselves.
        if (isPolygonTool(tool_)) return;
        break;
    }
    changed();
}

void PaintEngine::mouseDragged(const Modifiers& mods, double x, double y) {
    const Point p = docPoint(x, y);
    if (polygon_) {
        dragPolygon(p, mods);
        return;
    }
    if (!gesture_) return;
    // This is a reference into gesture_, so what the handlers change, such as a stroke's last
    // point, is still there at the next drag.
    auto& kind = gesture_->kind;
    if (auto* stroke = std::get_if<Gesture::Stroke>(&kind)) {
        dragStroke(*stroke, p, mods);
    } else if (auto* line = std::get_if<Gesture::Line>(&kind)) {
        dragLine(*line, p, mods);
    } else if (auto* shape = std::get_if<Gesture::Shape>(&kind)) {
        dragShape(*shape, p, mods);
    } else if (auto* curve = std::get_if<Gesture::Curve>(&kind)) {
        dragCurve(*curve, p, mods);
    } else if (auto* lasso = std::get_if<Gesture::Lasso>(&kind)) {
        dragLasso(*lasso, p);
    } else if (auto* marquee = std::get_if<Gesture::Marquee>(&kind)) {
        // Only the corner is remembered; finishGesture() builds the selection from it.
        marquee->current = penPoint(p, 1);
    } else if (auto* move = std::get_if<MoveGesture>(&kind)) {
        dragMove(*move, p, mods);
    } else if (auto* text = std::get_if<TextGesture>(&kind)) {
        dragText(*text, p);
    } else if (auto* sticker = std::get_if<StickerGesture>(&kind)) {
        dragSticker(*sticker, p, mods);
    } else if (auto* scroll = std::get_if<Gesture::Scroll>(&kind)) {
        // Scrolling notifies through changed() itself.
        dragScroll(*scroll, x, y);
        return;
    }
    if (onRedraw) onRedraw();
}

void PaintEngine::mouseUp(const Modifiers& mods, double x, double y) {
    finishGesture(docPoint(x, y), mods);
    // If the gesture did not use up the snapshot from settleFloating(), the stamping becomes an
    // undo step of its own. An open polygon goes on over several clicks, so its snapshot waits.
    if (!polygon_ && pending_) {
        record(std::nullopt);
        changed();
    }
}

void PaintEngine::finishGesture(Point p, const Modifiers& mods) {
    if (polygon_) {
        clickPolygon(p, mods);
        return;
    }
    if (!gesture_) return;
    // The gesture is moved out and cleared first, so the commits and notifications below run with
    // no gesture active.
    Gesture gesture = std::move(*gesture_);
    gesture_.reset();
    auto& kind = gesture.kind;
    if (std::holds_alternative<Gesture::Stroke>(kind) || std::holds_alternative<Gesture::Line>(kind) ||
        std::holds_alternative<Gesture::Shape>(kind)) {
        commitAlt();
    } else if (auto* curve = std::get_if<Gesture::Curve>(&kind)) {
        // The filled curve is drawn whole on the document as it was at the press.
        if (curve->filled && alt_) alt_ = filledShape(curve->points, mods);
        commitAlt();
    } else if (auto* lasso = std::get_if<Gesture::Lasso>(&kind)) {
        alt_.reset();
        lassoSelection(lasso->points);
        changed();
    } else if (auto* marquee = std::get_if<Gesture::Marquee>(&kind)) {
        const Point a = marquee->start, b = marquee->current;
        if (a.x != b.x && a.y != b.y) {
            // The corners may come in any order, and the right and bottom edges are exclusive.
            // From (9, 2) to (4, 6) the rectangle has left 4, top 2, right 10 and bottom 7.
            const Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
            selection_ = Selection{Selection::Kind::rect, r, std::nullopt, std::nullopt};
        } else {
            // A marquee without extent in either direction, such as a plain click, removes the
            // selection.
            selection_.reset();
        }
        changed();
    } else if (std::holds_alternative<MoveGesture>(kind)) {
        alt_.reset();
        dirty_ = true;
        changed();
    } else if (std::holds_alternative<TextGesture>(kind) || std::holds_alternative<StickerGesture>(kind)) {
        // The drag has already recorded its step and set the dirty flag at its first movement, so
        // only the notification is left.
        changed();
    }
}

void PaintEngine::settleFloating() {
    // Both commits come first because stampFloating() sees only the settled lists.
    commitText();
    commitSticker();
    if (texts_.empty() && stickers_.empty()) return;
    // Stamping the floating items and the stroke that follows undo together.
    pending_ = currentSnapshot();
    stampFloating(doc_);
    docID_ = takeID();
    dirty_ = true;
}

// Turns the pointer's movement from view axes into document axes, then subtracts it so that the
// paper follows the pointer. With turn 1 and scale 2, a drag of 16 down gives u = 16 and v = 0,
// and the horizontal offset falls by 8.
void PaintEngine::dragScroll(const Gesture::Scroll& scroll, double x, double y) {
    const double dx = x - scroll.startX, dy = y - scroll.startY;
    double u = dx, v = dy;
    switch (turn_ & 3) {
    case 1:
        u = dy, v = -dx;
        break;
    case 2:
        u = -dx, v = -dy;
        break;
    case 3:
        u = -dy, v = dx;
        break;
    default:
        break;
    }
    if (fat_) {
        // The origin moves in whole dots, one for every 8 units dragged: u = 20 gives 2.5, which
        // rounds to 3.
        setFatOrigin(scroll.fatOrigin.x - roundHalfUp(u / 8.0), scroll.fatOrigin.y - roundHalfUp(v / 8.0));
        return;
    }
    scrollTo(double(scroll.scrollX) - u / double(scale_), double(scroll.scrollY) - v / double(scale_));
}

// A press outside the visible part does nothing and leaves no undo step. Inside, both the search
// and the painting stop at the visible edges.
void PaintEngine::fillAt(Point p) {
    const Rect visible = visibleRect();
    if (!visible.contains(p)) return;
    checkpoint();
    // The mask is finished before any dot is written, since the pattern changes the very dots the
    // flood reads.
    const Bitmap mask = doc_.floodMask(p, visible);
    const Pattern pattern = viewPattern();
    auto& bits = doc_.mutableBits();
    for (std::int64_t y = visible.top; y < visible.bottom; ++y)
        for (std::int64_t x = visible.left; x < visible.right; ++x)
            if (mask.dot(x, y) != 0) bits[std::size_t(y * doc_.width() + x)] = pattern.isInk(x, y) ? 1 : 0;
    docID_ = takeID();
    dirty_ = true;
    changed();
}

void PaintEngine::pencilLine(Point a, Point b) {
    if (!alt_) return;
    // The bitmap is moved into the painter and back to spare a copy for each segment. Leaving out
    // the move back would leave alt_ holding an emptied bitmap.
    Painter painter(std::move(*alt_), visibleRect());
    painter.pattern = pencilWhite_ ? Pattern::white() : Pattern::black();
    painter.line(a, b, 1);
    alt_ = std::move(painter.target);
}

void PaintEngine::stampAt(Point p, const Modifiers& mods) {
    if (!alt_) return;
    const Rect clip = visibleRect();
    Painter painter(std::move(*alt_), clip);
    stampBrush(painter, p, mods.command, clip);
    alt_ = std::move(painter.target);
}

void PaintEngine::dragStroke(Gesture::Stroke& stroke, Point p, const Modifiers& mods) {
    if (tool_ == Tool::pencil) {
        const Point q = stroke.constraint.constrain(penPoint(p, 1), mods.shift);
        if (q == stroke.last) return;
        pencilLine(stroke.last, q);
        stroke.last = q;
        return;
    }
    const Point q = stroke.constraint.constrain(p, mods.shift);
    const std::int64_t dx = q.x - stroke.last.x, dy = q.y - stroke.last.y;
    const std::int64_t spacing = tool_ == Tool::eraser ? 0 : tool_ == Tool::spray ? 2 : 1;
    // The last point is not updated on this return, so slow movements add up. A brush at (10, 10)
    // ignores (11, 10), a distance of 1, but at (12, 10) it stamps both dots.
    if (std::abs(dx) + std::abs(dy) <= spacing) return;
    if (tool_ == Tool::spray) {
        // The spray stamps only where the pointer was sampled.
        stampAt(q, mods);
    } else if (alt_) {
        // Brush and eraser fill the gap, so fast movements leave no holes.
        const Rect clip = visibleRect();
        Painter painter(std::move(*alt_), clip);
        const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
        // Counting starts at 1 because the last point is already stamped. For a movement of (4, 2)
        // from (0, 0), n is 4 and the stamps fall on (1, 1), (2, 1), (3, 2) and (4, 2). Using
        // floor rounds halves the same way for negative coordinates.
        for (std::int64_t i = 1; i <= n; ++i) {
            const auto x = std::int64_t(std::floor(double(stroke.last.x) + 0.5 + double(i * dx) / double(n)));
            const auto y = std::int64_t(std::floor(double(stroke.last.y) + 0.5 + double(i * dy) / double(n)));
            stampBrush(painter, {x, y}, mods.command, clip);
        }
        alt_ = std::move(painter.target);
    }
    stroke.last = q;
}

// The eraser returns early, so pattern, turn and mirrors do not affect it. In the fat view the
// brush is stamped once, without mirrors.
void PaintEngine::stampBrush(Painter& painter, Point p, bool orMode, const Rect& clip) const {
    if (tool_ == Tool::eraser) {
        painter.pattern = Pattern::white();
        painter.mode = PaintMode::copy;
        painter.stamp(fat_ ? Brushes::fatEraser() : Brushes::eraser(), p.x, p.y);
        return;
    }
    painter.pattern = viewPattern();
    painter.mode = orMode ? PaintMode::or_ : PaintMode::copy;
    // Masks look upright in the turned view.
    const auto seen = [this](const BrushMask& mask) {
        if (turn_ == 0) return std::vector<std::int64_t>(mask.begin(), mask.end());
        // The mask is turned against the view, so the two turns cancel out on screen.
        return Bitmap::turnedRows(mask, 16, -turn_);
    };
    if (tool_ == Tool::spray) {
        painter.stamp(seen(Brushes::spray()), p.x, p.y);
        return;
    }
    QUILLOP_REQUIRE(brush_ >= 0 && brush_ < std::int64_t(Brushes::all().size()), "the brush index is valid");
    const std::vector<std::int64_t> mask = seen(Brushes::all()[std::size_t(brush_)]);
    if (fat_) {
        painter.stamp(mask, p.x, p.y);
        return;
    }
    // The mirrors cross at the middle of the visible area, so they move with scrolling. If that
    // area spans 0 to 100, m.x is 50, and a stamp at 53 is reflected to 47.
    const Point m{(clip.left + clip.right) >> 1, (clip.top + clip.bottom) >> 1};
    const std::int64_t dx = p.x - m.x, dy = p.y - m.y;
    // The mirrors act as seen on screen: a quarter-turned view trades the axes.
    Mirrors onScreen = mirrors_;
    // Only odd turns trade the axes; a half turn leaves them as they are. The swap is made on a
    // copy, so the user's setting stays the same.
    if (turn_ & 1) {
        std::swap(onScreen.h, onScreen.v);
        std::swap(onScreen.hv, onScreen.vh);
    }
    // The point itself has no separate stamp, so the transforms must include the one that changes
    // nothing.
    for (const MirrorMatrix& t : onScreen.transforms())
        painter.stamp(mask, m.x + t[0] * dx + t[1] * dy, m.y + t[2] * dx + t[3] * dy);
}

} // namespace quillop
