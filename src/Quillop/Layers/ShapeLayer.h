#pragma once

#include "Quillop/Layers/Layer.h"

#include <QColor>
#include <QPainterPath>

#include <optional>

namespace quillop {

// A layer that draws a path, filled and stroked, over its background and contents: outlines and creases.
// The path is in the layer's own coordinates (y upward) and is drawn anti-aliased at the device's pixels.
class ShapeLayer final : public Layer {
public:
    static std::shared_ptr<ShapeLayer> make();

    const QPainterPath& path() const { return path_; }
    const std::optional<QColor>& fillColor() const { return fill_; }
    const std::optional<QColor>& strokeColor() const { return stroke_; }
    double lineWidth() const { return lineWidth_; }

    void setPath(QPainterPath path);
    // None leaves the inside, or the line, undrawn. The fill follows the path's own fill rule.
    void setFillColor(std::optional<QColor> colour);
    void setStrokeColor(std::optional<QColor> colour);
    void setLineWidth(double width);

    void drawOwn(QPainter& painter) const override;
    QRectF ownDrawingArea() const override;

private:
    ShapeLayer() = default;

    QPainterPath path_;
    std::optional<QColor> fill_ = QColor(Qt::black);
    std::optional<QColor> stroke_;
    double lineWidth_ = 1;
};

} // namespace quillop
