/*
 * Holds a path with its fill, line colour and line width, and paints the fill first so that the
 * line covers its edge; every setter ends in changed().
 */
#include "Quillop/Layers/ShapeLayer.h"

#include <QPainter>
#include <QPen>

namespace quillop {

std::shared_ptr<ShapeLayer> ShapeLayer::make() {
    return std::shared_ptr<ShapeLayer>(new ShapeLayer());
}

void ShapeLayer::setPath(QPainterPath path) {
    path_ = std::move(path);
    changed();
}

void ShapeLayer::setFillColor(std::optional<QColor> colour) {
    fill_ = std::move(colour);
    changed();
}

void ShapeLayer::setStrokeColor(std::optional<QColor> colour) {
    stroke_ = std::move(colour);
    changed();
}

void ShapeLayer::setLineWidth(double width) {
    lineWidth_ = width;
    changed();
}

void ShapeLayer::drawOwn(QPainter& painter) const {
    if (path_.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill_) painter.fillPath(path_, *fill_);
    // QPen draws width 0 as a one-pixel line, so that case is ruled out here.
    if (stroke_ && lineWidth_ > 0) painter.strokePath(path_, QPen(*stroke_, lineWidth_, Qt::SolidLine, Qt::FlatCap));
}

} // namespace quillop

namespace quillop {

QRectF ShapeLayer::ownDrawingArea() const {
    const double half = stroke_ ? lineWidth_ : 0; // half the line, and room for its joins
    // Grows by the full width: with a line of 3, a path from 0 to 10 gives -3 to 13.
    return path_.controlPointRect().adjusted(-half, -half, half, half);
}

} // namespace quillop
