// Making selections with the marquee and the lasso, and moving, copying and stretching a selection.
#include "Paint/PaintEngine.h"

#include "Paint/EditorOps.h"
#include "Paint/RoundHalfUp.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

namespace {

// Copies laid down by an Option-Command drag keep at least this much apart; an edge kept visible.
constexpr std::int64_t keptVisible = 16;

// The offset that keeps at least k dots of a span from…to inside the visible span low…high.
std::int64_t keepVisible(std::int64_t d, std::int64_t from, std::int64_t to, std::int64_t low, std::int64_t high) {
    // The kept part k shrinks for a span or view shorter than 16 dots, which could never show that
    // many.
    const std::int64_t k = std::min({to - from, high - low, keptVisible});
    // For a span 10…50 in a view 0…100, k is 16, least is -34 and most is 74, so an offset of -60
    // becomes -34 and the span ends at -24…16 with 16 dots still showing.
    const std::int64_t least = std::min<std::int64_t>(0, low + k - to);
    const std::int64_t most = high - k - from;
    // Since least is never above 0 and most is replaced by 0 when it falls below 1, an offset of 0
    // always comes back as 0. A selection that already lies partly out of view therefore does not
    // jump when it is merely pressed.
    return std::min(std::max(d, least), most >= 1 ? most : std::int64_t(0));
}

// Maps an edge of the stretched selection from the pressed span (s to the anchor) onto the dragged span.
std::int64_t stretchEdge(std::int64_t edge, std::int64_t s, std::int64_t target, std::int64_t anchor) {
    // Both spans are sorted before mapping, so an edge outside the pressed span is extrapolated by
    // the same ratio. With the anchor at 40, a press at 12 and a drag to 26, the ratio is 14/28:
    // edge 10 goes to 26 - 1 = 25 and edge 40 stays at 40.
    const std::int64_t lo = std::min(s, anchor), hi = std::max(s, anchor);
    const std::int64_t lo2 = std::min(target, anchor), hi2 = std::max(target, anchor);
    // A press exactly on the anchor has no span to scale and would divide by zero. Both edges then
    // get the same value, and dragMove ignores the empty rectangle that results.
    if (hi == lo) return lo2;
    return lo2 + roundHalfUp(double((edge - lo) * (hi2 - lo2)) / double(hi - lo));
}

} // namespace

// A press inside the selection hands over to startMove. Any other press first commits the
// selection and then begins a new marquee or lasso.
void PaintEngine::pressSelection(Point p, const Modifiers& mods, std::int64_t clicks) {
    const bool marquee = tool_ == Tool::select;
    if (selection_ && selectionContains(p.x, p.y)) {
        // Only the marquee treats a double click inside the selection as a fresh start; the lasso
        // moves the selection whatever the click count.
        if (!marquee || clicks < 2) {
            startMove(p, mods);
            return;
        }
    }
    // This has to come before the lasso preview is made from doc_, or a floating image would be
    // absent from the preview.
    commitSelection();
    if (marquee) {
        const Point q = penPoint(p, 1);
        gesture_ = Gesture{Gesture::Marquee{q, q}};
    } else {
        const Point q = penPoint(p, 2);
        // The preview in alt_ starts as the document with the first dot of the outline on it;
        // dragLasso extends it from there.
        Painter painter(doc_, visibleRect());
        painter.plot(q.x, q.y);
        alt_ = std::move(painter.target);
        gesture_ = Gesture{Gesture::Lasso{{q}}};
    }
    changed();
}

// Extends the outline by one segment per call, drawing on the preview left by the previous call
// instead of starting again from the document.
void PaintEngine::dragLasso(Gesture::Lasso& lasso, Point p) {
    const Point q = penPoint(p, 2);
    const Point last = lasso.points.back();
    // The distance is the sum of both axes, measured from the last kept point, so small steps add
    // up: from (10, 10), (11, 10) is skipped but (11, 11) is kept.
    if (std::abs(q.x - last.x) + std::abs(q.y - last.y) < 2) return;
    if (alt_) {
        Painter painter(std::move(*alt_), visibleRect());
        painter.line(last, q, 1);
        alt_ = std::move(painter.target);
    }
    lasso.points.push_back(q);
}

// Turns the finished outline into a marked selection shrunk to the ink it encloses. selection_ is
// assigned only at the end, so each early return leaves it as it was.
void PaintEngine::lassoSelection(const std::vector<Point>& points) {
    if (points.size() < 3) return;
    const auto [minX, maxX] = std::ranges::minmax(points, {}, &Point::x);
    const auto [minY, maxY] = std::ranges::minmax(points, {}, &Point::y);
    // One spare dot on each side, with right and bottom exclusive: points spanning x 5 to 9 give
    // left 4 and right 11. Clipping to the document keeps the dot reads below within it.
    const Rect bounds{std::max<std::int64_t>(0, minX.x - 1), std::max<std::int64_t>(0, minY.y - 1),
                      std::min(doc_.width(), maxX.x + 2), std::min(doc_.height(), maxY.y + 2)};
    if (bounds.isEmpty()) return;
    // The lasso's inside with its outline, which the fill rule may leave out.
    Painter painter(Bitmap(doc_.width(), doc_.height()), bounds);
    painter.fillPolygon(points);
    for (std::size_t i = 0; i < points.size(); ++i) painter.line(points[i], points[(i + 1) % points.size()], 1);
    const Bitmap& inside = painter.target;
    // The ink inside the lasso, framed by paper; what the frame's paper cannot reach is selected: the ink
    // and the paper it encloses.
    Bitmap region(bounds.width() + 2, bounds.height() + 2);
    // Ink is shifted by one dot in both directions, so the outermost row and column on every side
    // of region stay paper.
    for (std::int64_t y = bounds.top; y < bounds.bottom; ++y)
        for (std::int64_t x = bounds.left; x < bounds.right; ++x)
            if (inside.dot(x, y) != 0 && doc_.dot(x, y) != 0) region.setDot(x - bounds.left + 1, y - bounds.top + 1, 1);
    // The corner is always paper and the frame joins all four sides, so one flood reaches all the
    // paper that is not closed in by ink.
    const Bitmap outside = region.floodMask({0, 0}, region.bounds());
    // Starts inside out, so the first selected dot sets all four edges; if no dot is selected it
    // stays empty and the lasso selects nothing.
    Rect chosen{region.width(), region.height(), 0, 0};
    for (std::int64_t y = 0; y < region.height(); ++y)
        for (std::int64_t x = 0; x < region.width(); ++x)
            if (outside.dot(x, y) == 0) {
                chosen.left = std::min(chosen.left, x);
                chosen.top = std::min(chosen.top, y);
                chosen.right = std::max(chosen.right, x + 1);
                chosen.bottom = std::max(chosen.bottom, y + 1);
            }
    if (chosen.isEmpty()) return;
    Bitmap mask(chosen.width(), chosen.height());
    for (std::int64_t y = chosen.top; y < chosen.bottom; ++y)
        for (std::int64_t x = chosen.left; x < chosen.right; ++x)
            if (outside.dot(x, y) == 0) mask.setDot(x - chosen.left, y - chosen.top, 1);
    // Takes the one-dot frame off again: with bounds.left at 4, column 3 of region is document
    // column 4 + 3 - 1 = 6.
    const Rect rect{bounds.left + chosen.left - 1, bounds.top + chosen.top - 1, bounds.left + chosen.right - 1,
                    bounds.top + chosen.bottom - 1};
    // There is no image yet. The dots remain in the document until startMove or an edit lifts
    // them.
    selection_ = Selection{Selection::Kind::lasso, rect, std::nullopt, std::move(mask)};
}

// Draws the floating image into the document at topLeft and leaves the selection floating. The
// caller must make sure that there is a selection and that it has an image.
void PaintEngine::stampSelectionAt(Point topLeft) {
    const Selection& s = *selection_;
    const Bitmap& image = *s.image;
    const Rect inside =
        Rect{topLeft.x, topLeft.y, topLeft.x + image.width(), topLeft.y + image.height()}.intersection(doc_.bounds());
    if (inside.isEmpty()) return;
    auto& bits = doc_.mutableBits();
    for (std::int64_t y = inside.top; y < inside.bottom; ++y)
        for (std::int64_t x = inside.left; x < inside.right; ++x) {
            const std::int64_t c = x - topLeft.x, r = y - topLeft.y;
            // Paper dots of the image are written too and cover what lies beneath; only dots
            // outside the mask leave the document alone.
            if (!s.mask || s.mask->dot(c, r) != 0) bits[std::size_t(y * doc_.width() + x)] = image.dot(c, r);
        }
    // Reached only when some part of the image falls on the document, so a stamp wholly outside
    // does not change the ID.
    docID_ = takeID();
}

void PaintEngine::startMove(Point p, const Modifiers& mods) {
    if (!selection_) return;
    // Must precede the lift and the stamp below, both of which can change the document, so that
    // undo returns to the state before the press.
    checkpoint();
    MoveMode mode = MoveMode::move;
    // Option alone copies, Option with Command lays a trail of copies, and Command alone
    // stretches. A lasso selection cannot be stretched, so Command alone just moves it.
    if (mods.option) {
        mode = mods.command ? MoveMode::multi : MoveMode::copy;
    } else if (mods.command && selection_->kind == Selection::Kind::rect) {
        mode = MoveMode::stretch;
    }
    if (!selection_->image) {
        // An Option press leaves the dots in place.
        liftSelection(!mods.option);
    } else if (mods.option) {
        // A copy stays behind while the floating image moves on.
        stampSelectionAt({selection_->rect.left, selection_->rect.top});
    }
    const Rect r = selection_->rect;
    Point anchor;
    bool hSame = false, vSame = false;
    // For a selection 0…30 wide the thirds are 10 dots: a press at 4 anchors the right edge at 30,
    // one at 25 anchors the left edge at 0, and one at 15 leaves the width unchanged.
    if (mode == MoveMode::stretch) {
        // The edge or corner opposite the pressed third stays; the middle cell moves instead.
        const double w3 = double(r.width()) / 3.0, h3 = double(r.height()) / 3.0;
        const auto px = double(p.x), py = double(p.y);
        hSame = double(r.left) + w3 <= px && px <= double(r.right) - w3;
        vSame = double(r.top) + h3 <= py && py <= double(r.bottom) - h3;
        anchor.x = px < double(r.left) + w3 ? r.right : px > double(r.right) - w3 ? r.left : 0;
        anchor.y = py < double(r.top) + h3 ? r.bottom : py > double(r.bottom) - h3 ? r.top : 0;
        if (hSame && vSame) mode = MoveMode::move;
    }
    // The gesture keeps the rectangle and image as they were at the press. dragMove works from
    // these each time, so rounding and scaling losses do not build up during a drag.
    gesture_ = Gesture{MoveGesture{p, r, *selection_->image, mode, anchor, hSame, vSame, Constraint{p, true, true}, p}};
    changed();
}

void PaintEngine::dragMove(MoveGesture& move, Point p, const Modifiers& mods) {
    if (!selection_) return;
    if (move.mode == MoveMode::stretch) {
        Point s = move.start, q = p;
        // The pressed point and the current point are constrained against the same anchor, so the
        // two spans compared by stretchEdge are measured alike.
        if (mods.shift) {
            s = constrainedEnd(move.anchor, s, false);
            q = constrainedEnd(move.anchor, q, false);
        }
        const Rect& f = move.from;
        // On an unchanged axis the target is the pressed coordinate itself, so the pointer has no
        // influence there.
        const std::int64_t tx = move.hSame ? s.x : q.x, ty = move.vSame ? s.y : q.y;
        const std::int64_t l = stretchEdge(f.left, s.x, tx, move.anchor.x);
        const std::int64_t r = stretchEdge(f.right, s.x, tx, move.anchor.x);
        const std::int64_t t = stretchEdge(f.top, s.y, ty, move.anchor.y);
        const std::int64_t b = stretchEdge(f.bottom, s.y, ty, move.anchor.y);
        const Rect stretched{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
        // A stretch that collapses to nothing is skipped, and the last usable rectangle and image
        // stay on show.
        if (stretched.width() < 1 || stretched.height() < 1) return;
        selection_->rect = stretched;
        selection_->image = scaledDots(move.original, stretched.width(), stretched.height());
        return;
    }
    if (move.mode == MoveMode::multi) {
        // A new copy needs a move of more than d dots on at least one axis since the last one.
        // With a line size of 4, d is 8: a step of 8 is ignored and a step of 9 lays a copy.
        const std::int64_t d = lineSize_ == 1 ? 1 : 2 * lineSize_;
        if (std::abs(p.x - move.last.x) <= d && std::abs(p.y - move.last.y) <= d) return;
    }
    const Point q = move.constraint.constrain(p, mods.shift);
    const Viewport v = viewport();
    const Rect& f = move.from;
    // The limits are the part of the document in view, since the viewport may extend past the
    // document's edges.
    std::int64_t dx = keepVisible(q.x - move.start.x, f.left, f.right, std::max<std::int64_t>(0, v.x),
                                  std::min(doc_.width(), v.x + v.width));
    std::int64_t dy = keepVisible(q.y - move.start.y, f.top, f.bottom, std::max<std::int64_t>(0, v.y),
                                  std::min(doc_.height(), v.y + v.height));
    if (grid_) {
        // The offset is rounded down to a multiple of 8, not the position: 13 becomes 8 and -3
        // becomes -8. A selection that starts off the grid keeps its distance from it.
        dx = (dx >> 3) << 3;
        dy = (dy >> 3) << 3;
    }
    selection_->rect = Rect{f.left + dx, f.top + dy, f.right + dx, f.bottom + dy};
    // Stamped only after rect has its new place, so the copy lies exactly under the floating
    // image.
    if (move.mode == MoveMode::multi) stampSelectionAt({selection_->rect.left, selection_->rect.top});
    move.last = p;
}

} // namespace quillop
