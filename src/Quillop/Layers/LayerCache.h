#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include <optional>

namespace quillop {

// A layer's blurred shadow, kept until what casts it changes. A rectangle's shadow is kept as a corner and
// two edge strips that stretch to any size; any other shape as one picture.
struct ShadowCache {
    // What the pieces were made for.
    double pixelsPerPoint = 0;
    double radius = -1;
    QRgb colour = 0;
    // Rectangles: the corner (outside at its first row and column) and the strips across the edges, in
    // pixels, each reaching `reach` pixels out from the edge and `reach` + 1 in.
    QImage corner;
    QImage acrossRow;
    QImage acrossColumn;
    int reach = 0;
    // Other shapes: what cast it, and the shadow picture with the box it covers in layer points.
    QPainterPath shape;
    qint64 contentsKey = 0;
    std::optional<QColor> background;
    double cornerRadius = 0;
    QSizeF size;
    QImage picture;
    QRectF box;
};

// What the view and the painter keep with each layer.
struct LayerCache {
    // The part of the view that the layer's own drawing (shadow included) covered when last worked out, in
    // the view's points; empty when it draws nothing.
    QRegion onScreen;
    // Waiting for the view to work out its new part.
    bool pending = false;
    ShadowCache shadow;
};

} // namespace quillop
