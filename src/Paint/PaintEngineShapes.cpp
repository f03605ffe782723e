// The shape tools: lines, rectangles, rounded rectangles, ovals, free-hand curves and polygons, framed or
// filled, drawn with the pen width lineSize.
#include "Paint/PaintEngine.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

namespace {

// Rounded corners are this many dots wide and high.
constexpr std::int64_t cornerSize = 18;

// A pen-wide line whose square pen is centred on the points (one dot up and left for even pens).
void penLine(Painter& painter, Point a, Point b, std::int64_t pen) {
    // Painter::line takes the pen's upper left dot, hence the shift by half the width; a pen of 1
    // is not shifted.
    const std::int64_t half = pen / 2;
    painter.line({a.x - half, a.y - half}, {b.x - half, b.y - half}, pen);
}

// The tolerance is included and applies to each axis by itself, so the area is a square and not a
// circle.
bool near(Point a, Point b, std::int64_t tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

} // namespace

// The common setup for all shapes. Option draws in the current pattern instead of black, and
// Command adds ink to the target instead of replacing its dots.
Painter PaintEngine::shapePainter(Bitmap target, const Modifiers& mods) const {
    Painter painter(std::move(target), visibleRect());
    painter.pattern = mods.option ? viewPattern() : Pattern::black();
    painter.mode = mods.command ? PaintMode::or_ : PaintMode::copy;
    return painter;
}

// Starts the gesture for the current tool. Polygons are kept in polygon_ instead of gesture_,
// because they last over several clicks.
void PaintEngine::pressShape(Point p, const Modifiers& mods, std::int64_t clicks) {
    const Point q = linePoint(p);
    switch (tool_) {
    case Tool::line: {
        const Gesture::Line line{q};
        gesture_ = Gesture{line};
        // Draws at once with both ends at the press, so a click without a drag already leaves a
        // pen dot.
        dragLine(line, q, mods);
        return;
    }
    case Tool::curve:
    case Tool::filledCurve:
        gesture_ = Gesture{Gesture::Curve{tool_ == Tool::filledCurve, {q}}};
        // Marks the first dot on the preview if there is one; dragCurve then adds segments to the
        // same bitmap.
        if (alt_) {
            Painter painter = shapePainter(std::move(*alt_), mods);
            penLine(painter, q, q, lineSize_);
            alt_ = std::move(painter.target);
        }
        return;
    case Tool::polygon:
    case Tool::filledPolygon:
        // The second press of a double click starts nothing.
        if (clicks >= 2) {
            alt_.reset();
            return;
        }
        // The polygon keeps its own copy of the document as base, to which clickPolygon adds each
        // fixed side.
        polygon_ = Polygon{tool_ == Tool::filledPolygon, {q}, doc_, q};
        // Option and Command are held from the first press for the whole polygon; later events
        // contribute only Shift.
        polygonMods_ = mods;
        changed();
        return;
    default: {
        const Gesture::Shape shape{q};
        gesture_ = Gesture{shape};
        dragShape(shape, q, mods);
        return;
    }
    }
}

void PaintEngine::dragLine(const Gesture::Line& line, Point p, const Modifiers& mods) {
    Point end = linePoint(p);
    if (mods.shift) end = constrainedEnd(line.start, end, true);
    // Each step starts again from the document, so only the last position shows.
    Painter painter = shapePainter(doc_, mods);
    penLine(painter, line.start, end, lineSize_);
    alt_ = std::move(painter.target);
}

void PaintEngine::dragShape(const Gesture::Shape& shape, Point p, const Modifiers& mods) {
    Point end = linePoint(p);
    if (mods.shift) end = constrainedEnd(shape.start, end, false);
    // With a pen of 4, half is 2, so corners at 10 and 20 give the edges 8 and 22: the pen covers
    // 8 to 11 at one end and 18 to 21 at the other.
    const std::int64_t half = lineSize_ / 2;
    const Point a = shape.start;
    // The rectangle covers the pen at both corners.
    const Rect r{std::min(a.x, end.x) - half, std::min(a.y, end.y) - half, std::max(a.x, end.x) + lineSize_ - half,
                 std::max(a.y, end.y) + lineSize_ - half};
    const bool rounded = tool_ == Tool::roundRect || tool_ == Tool::filledRoundRect;
    const bool oval = tool_ == Tool::oval || tool_ == Tool::filledOval;
    const bool filled = tool_ == Tool::filledRect || tool_ == Tool::filledRoundRect || tool_ == Tool::filledOval;
    Painter painter = shapePainter(doc_, mods);
    // Remembered because a filled shape switches the painter to the fill pattern before its frame
    // is drawn.
    const Pattern outline = painter.pattern;
    if (filled) {
        painter.pattern = viewPattern();
        if (rounded) {
            painter.fillRoundRect(r, cornerSize);
        } else if (oval) {
            painter.fillOval(r);
        } else {
            for (std::int64_t y = r.top; y < r.bottom; ++y) painter.span(y, r.left, r.right);
        }
        // Without a border the fill is the finished shape, already at the full size that the frame
        // would cover.
        if (!border_) {
            alt_ = std::move(painter.target);
            return;
        }
        painter.pattern = outline;
    }
    if (rounded) {
        painter.frameRoundRect(r, cornerSize, lineSize_);
    } else if (oval) {
        painter.frameOval(r, lineSize_);
    } else {
        painter.frameRect(r, lineSize_);
    }
    alt_ = std::move(painter.target);
}

// Adds to the existing preview, so the stroke grows segment by segment. The points are recorded
// even when there is no preview.
void PaintEngine::dragCurve(Gesture::Curve& curve, Point p, const Modifiers& mods) {
    const Point q = linePoint(p);
    const Point last = curve.points.back();
    // Filled curves and fat-bits take a point after a move of 2 dots, other curves only after 4,
    // since near includes the tolerance.
    const std::int64_t spacing = curve.filled || fat_ ? 1 : 3;
    if (near(q, last, spacing)) return;
    if (alt_) {
        Painter painter = shapePainter(std::move(*alt_), mods);
        penLine(painter, last, q, lineSize_);
        alt_ = std::move(painter.target);
    }
    curve.points.push_back(q);
}

// Builds the shape afresh from the document and the collected points and returns it; the document
// and the preview are not touched.
Bitmap PaintEngine::filledShape(const std::vector<Point>& points, const Modifiers& mods) const {
    Painter painter = shapePainter(doc_, mods);
    const Pattern outline = painter.pattern;
    painter.pattern = viewPattern();
    painter.fillPolygon(points);
    // Without a border the outline is drawn in the fill, so the shape covers the same dots either way.
    if (border_) painter.pattern = outline;
    // The remainder leads from the last point back to the first, so the outline is always closed.
    for (std::size_t i = 0; i < points.size(); ++i)
        penLine(painter, points[i], points[(i + 1) % points.size()], lineSize_);
    return std::move(painter.target);
}

// Shows the side being drawn. It starts from base each time, so the side follows the pointer
// without leaving earlier positions behind. polygon_ must be set.
void PaintEngine::dragPolygon(Point p, const Modifiers& mods) {
    Polygon& polygon = *polygon_;
    Point c = linePoint(p);
    if (mods.shift) c = constrainedEnd(polygon.points.back(), c, true);
    polygon.cursor = c;
    Painter painter = shapePainter(polygon.base, polygonMods_);
    penLine(painter, polygon.points.back(), c, lineSize_);
    alt_ = std::move(painter.target);
    if (onRedraw) onRedraw();
}

// Fixes the side that dragPolygon was showing and decides whether the polygon goes on, closes or
// ends open. polygon_ must be set.
void PaintEngine::clickPolygon(Point p, const Modifiers& mods) {
    Polygon& polygon = *polygon_;
    Point c = linePoint(p);
    if (mods.shift) c = constrainedEnd(polygon.points.back(), c, true);
    // A release outside the document ends the polygon without that point.
    if (!doc_.bounds().contains(p)) {
        finishPolygon(false);
        return;
    }
    // base is moved into the painter and put back below, which avoids a copy of the bitmap;
    // nothing may read it in between.
    Painter painter = shapePainter(std::move(polygon.base), polygonMods_);
    penLine(painter, polygon.points.back(), c, lineSize_);
    polygon.base = std::move(painter.target);
    polygon.points.push_back(c);
    // Grows with the pen: a width of 2 allows 8 dots on each axis.
    const std::int64_t tolerance = 4 * lineSize_;
    // The first side is exempt, because with two points the previous corner is also the starting
    // point and a short side would end the polygon at once.
    if (polygon.points.size() > 2) {
        // Tested before the previous corner, so a point near both closes the polygon.
        if (near(c, polygon.points.front(), tolerance)) {
            finishPolygon(true);
            return;
        }
        // c is already the last entry, so this compares it with the corner before. Clicking twice
        // in one place ends the polygon open.
        if (near(c, polygon.points[polygon.points.size() - 2], tolerance)) {
            finishPolygon(false);
            return;
        }
    }
    // A copy, because base must stay as it is for the next side.
    alt_ = polygon.base;
    if (onRedraw) onRedraw();
}

} // namespace quillop
