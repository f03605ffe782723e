// The view: scrolling, quarter turns, fat bits, and the mapping between view locations and document dots.
#include "Paint/PaintEngine.h"

#include "Paint/RoundHalfUp.h"
#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

// Fat bits show a window 48 dots across the view's width.
using PaintMeasures::fatZoom;
constexpr std::int64_t fatAcross = PaintMeasures::viewWidth / fatZoom;

// A scroll position in document dots; anything not finite or beyond an Int is a caller's fault.
std::int64_t scrollValue(double value) {
    // The bound lies below the largest 64-bit integer, about 9.22e18, so the rounded value still
    // fits. The isfinite test turns away NaN and infinities.
    QUILLOP_REQUIRE(std::isfinite(value) && std::abs(value) < 9.0e18, "a scroll position is a finite Int");
    return roundHalfUp(value);
}

// A document direction from a screen direction as the view is shown.
std::pair<double, double> documentDirection(std::int64_t turn, double dx, double dy) {
    // Agrees with docPoint: at turn 1 a step to the right on the screen, (1, 0), becomes (0, -1),
    // one row up in the document.
    switch (turn & 3) {
    case 1:
        return {dy, -dx};
    case 2:
        return {-dx, -dy};
    case 3:
        return {-dy, dx};
    default:
        return {dx, dy};
    }
}

} // namespace

// Counts document columns. At an odd turn they run down the screen, so the view's height decides
// how many fit.
std::int64_t PaintEngine::visibleColumns() const {
    const bool odd = turn_ & 1;
    return std::min((odd ? viewHeight_ : PaintMeasures::viewWidth) / scale_, doc_.width());
}

// Unlike the columns, rows are not capped at the document's size, so callers that need real dots
// intersect with its bounds, as visibleRect does.
std::int64_t PaintEngine::visibleRows() const {
    const bool odd = turn_ & 1;
    return (odd ? PaintMeasures::viewWidth : viewHeight_) / scale_;
}

// Width and height follow the document's axes, not the screen's. Fat bits have an origin of their
// own, so the ordinary scroll position survives them.
Viewport PaintEngine::viewport() const {
    const bool odd = turn_ & 1;
    if (fat_) {
        const std::int64_t along = viewHeight_ / fatZoom;
        return {fatOrigin_.x, fatOrigin_.y, odd ? along : fatAcross, odd ? fatAcross : along, fatZoom};
    }
    return {scrollX_, scrollY_, visibleColumns(), visibleRows(), scale_};
}

Rect PaintEngine::visibleRect() const {
    const Viewport v = viewport();
    return Rect{v.x, v.y, v.x + v.width, v.y + v.height}.intersection(doc_.bounds());
}

// The first pair is the size of the window picture in its own dots, as Canvas computes it; the
// second is its size on the screen. In fat bits the two are equal.
ViewSizes PaintEngine::viewSizes() const {
    const Viewport v = viewport();
    const bool odd = turn_ & 1;
    const std::int64_t across = odd ? v.height : v.width;
    const std::int64_t down = odd ? v.width : v.height;
    const std::int64_t f = fat_ ? fatZoom : 1;
    return {across * f, down * f, across * v.zoom, down * v.zoom};
}

std::int64_t PaintEngine::maxScrollY() const {
    const std::int64_t rows = visibleRows();
    // The extra 32 dots apply only when the rows do not all fit. They are rounded up to whole
    // rows: at scale 3, 34 / 3 gives 11, so 400 rows with 100 showing scroll to 311.
    if (rows >= doc_.height()) return 0;
    // The view may scroll 32 screen dots past the last row.
    return doc_.height() - rows + (32 + scale_ - 1) / scale_;
}

// Every movement other than zero gives at least one dot, so a slow wheel is not lost. Rounding the
// magnitude treats both directions alike.
std::int64_t PaintEngine::fatStep(double d) {
    if (d == 0) return 0;
    const std::int64_t steps = std::max<std::int64_t>(roundHalfUp(std::abs(d) / double(fatZoom)), 1);
    return d < 0 ? -steps : steps;
}

void PaintEngine::setViewHeight(std::int64_t height) {
    if (height == viewHeight_) return;
    // The height is kept at 64 or more. Scrolling to the current place then clamps it to the new
    // extent.
    viewHeight_ = std::max<std::int64_t>(height, 64);
    scrollTo(std::nullopt, double(scrollY_));
}

// Without x the column stays. Positions past either end are clamped, and a document that fits
// entirely is held at 0.
void PaintEngine::scrollTo(std::optional<double> x, double y) {
    const std::int64_t column = scrollValue(x.value_or(double(scrollX_)));
    const std::int64_t row = scrollValue(y);
    scrollY_ = std::min(std::max<std::int64_t>(maxScrollY(), 0), std::max<std::int64_t>(row, 0));
    scrollX_ = std::min(std::max<std::int64_t>(doc_.width() - visibleColumns(), 0), std::max<std::int64_t>(column, 0));
    changed();
}

void PaintEngine::scrollBy(double dx, double dy) {
    // A plain wheel in a turned view whose columns all fit scrolls the rows, which then run across the screen.
    if ((turn_ & 1) && !fat_ && dx == 0 && visibleColumns() >= doc_.width()) std::swap(dx, dy);
    // At turn 1 a wheel of (0, 10) was swapped to (10, 0) and now becomes (0, -10). Unswapped it
    // would be (10, 0), a move along columns that scrollTo would clamp away.
    const auto [ex, ey] = documentDirection(turn_, dx, dy);
    if (fat_) {
        setFatOrigin(fatOrigin_.x + fatStep(ex), fatOrigin_.y + fatStep(ey));
        return;
    }
    scrollTo(double(scrollX_) + ex / double(scale_), double(scrollY_) + ey / double(scale_));
}

// The extents must match those in viewport, or the window could run past the document or stop
// short of its edge. A document smaller than the window is held at 0.
void PaintEngine::setFatOrigin(std::int64_t x, std::int64_t y) {
    const bool odd = turn_ & 1;
    const std::int64_t along = viewHeight_ / fatZoom;
    const std::int64_t columns = odd ? along : fatAcross;
    const std::int64_t rows = odd ? fatAcross : along;
    fatOrigin_.x = std::min(std::max<std::int64_t>(doc_.width() - columns, 0), std::max<std::int64_t>(x, 0));
    fatOrigin_.y = std::min(std::max<std::int64_t>(doc_.height() - rows, 0), std::max<std::int64_t>(y, 0));
    changed();
}

void PaintEngine::toggleFat() {
    commitSelection();
    fat_ = !fat_;
    if (!fat_) {
        changed();
        return;
    }
    // Half the window is taken off fatCenter_ to get the origin: upright, 48 dots across put a
    // centre at 100 to an origin of 76. At an odd turn the halves trade axes.
    const std::int64_t halfAlong = (viewHeight_ / fatZoom) / 2;
    const std::int64_t halfAcross = fatAcross / 2;
    const bool odd = turn_ & 1;
    setFatOrigin(fatCenter_.x - (odd ? halfAlong : halfAcross), fatCenter_.y - (odd ? halfAcross : halfAlong));
}

void PaintEngine::rotateView(std::int64_t by) {
    // The remainder of a negative number is negative in C++, so 4 is added: turn 0 by -1 gives 3.
    // At turn 3 the width passed to scrollTo lies past the end and is clamped to the last column
    // position.
    turn_ = ((turn_ + by) % 4 + 4) % 4;
    if (fat_) {
        setFatOrigin(fatOrigin_.x, fatOrigin_.y);
        return;
    }
    // The scroll restarts at the document edge that the turned view shows at its top.
    scrollTo(double(turn_ == 3 ? doc_.width() : 0), double(scrollY_));
}

Point PaintEngine::docPoint(double x, double y) const {
    const Viewport v = viewport();
    // Floor, unlike a cast alone, puts -1 in cell -1 and not in cell 0. The result is not clamped,
    // so a location outside the view gives a dot outside it.
    const auto c = std::int64_t(std::floor(x / double(v.zoom)));
    const auto l = std::int64_t(std::floor(y / double(v.zoom)));
    // Must agree with Canvas::docDot. At turn 1 the top left of the screen is the bottom left dot
    // of the viewport.
    switch (turn_ & 3) {
    case 1:
        return {v.x + l, v.y + v.height - 1 - c};
    case 2:
        return {v.x + v.width - 1 - c, v.y + v.height - 1 - l};
    case 3:
        return {v.x + v.width - 1 - l, v.y + c};
    default:
        return {v.x + c, v.y + l};
    }
}

// Without a row it gives the end of the document. The first value is true when rows run across the
// screen, and the last is the sign in which they increase. With 100 rows in view, scale 2 and a
// row 20 below the view's start, upright gives 40 and turn 2 gives 160.
RowEdge PaintEngine::rowEdge(std::optional<std::int64_t> row) const {
    const Viewport v = viewport();
    const std::int64_t d = row.value_or(doc_.height()) - v.y;
    const std::int64_t r = v.height;
    switch (turn_ & 3) {
    case 1:
        return {true, (r - d) * scale_, -1};
    case 2:
        return {false, (r - d) * scale_, -1};
    case 3:
        return {true, d * scale_, 1};
    default:
        return {false, d * scale_, 1};
    }
}

Point PaintEngine::placePoint(std::int64_t x, std::int64_t y, std::int64_t size, bool useLineSize) const {
    if (useLineSize) size = lineSize_;
    if (grid_ && isGridTool(tool_)) {
        // Adding 4 first rounds to the nearest multiple of 8: 11 goes to 8 and 12 to 16. The clamp
        // comes later, so at an edge the point may leave the grid.
        x = ((x + 4) >> 3) << 3;
        y = ((y + 4) >> 3) << 3;
    }
    const Rect visible = visibleRect();
    const std::int64_t half = size / 2;
    const auto clampInto = [&](std::int64_t value, std::int64_t low, std::int64_t high) {
        // Keeps the whole mark in view, not just its centre. Size 5 in 0 to 100 allows 2 to 97,
        // which covers dots 0 to 99. The max keeps the range valid when the mark is larger than
        // the view.
        const std::int64_t lowest = low + half;
        return std::clamp(value, lowest, std::max(high + half - size, lowest));
    };
    return {clampInto(x, visible.left, visible.right), clampInto(y, visible.top, visible.bottom)};
}

} // namespace quillop
