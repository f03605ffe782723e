#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/Matrix4.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <optional>

namespace quillop {

// How contents are sampled when they are drawn larger (magnification) or smaller (minification) than one
// contents pixel per device pixel.
enum class LayerFilter { linear, nearest };

// Everything that a layer shows, as plain values: what a layer holds (its model values) and what it shows
// at a moment of an animation (its presentation values). Geometry is in points with y growing upward: a
// layer's bounds are its own coordinate space, its position places its anchor point in the superlayer's.
struct LayerValues {
    // Geometry.
    CanvasRect bounds;
    Vec2 position;
    // The point of the bounds (fractions of their size, from the bottom left) that sits at `position` and
    // about which the transform turns and scales.
    Vec2 anchorPoint{0.5, 0.5};
    // Orders siblings: higher values are drawn later, over lower ones; equal ones in their order.
    double zPosition = 0;
    // A 4 × 4 transform about the anchor point, perspective included; the layer is drawn flat into its
    // superlayer's plane.
    Matrix4 transform;

    // Look.
    bool hidden = false;
    // Multiplies the whole layer with its sublayers, which are composed first.
    double opacity = 1;
    std::optional<QColor> backgroundColor;
    double cornerRadius = 0;
    // Sublayers are clipped to the bounds (rounded by the corner radius).
    bool masksToBounds = false;
    // A path in the layer's coordinates outside which nothing of the layer or its sublayers is drawn.
    std::optional<QPainterPath> mask;

    // Contents: a picture stretched over the bounds, its first row at the top. Premultiplied formats draw
    // without conversion. A null image shows nothing.
    QImage contents;
    LayerFilter magnificationFilter = LayerFilter::linear;
    LayerFilter minificationFilter = LayerFilter::linear;
    // Contents pixels per point: the resolution the layer's pictures are made for. Contents are always
    // stretched over the bounds and shapes drawn at the device's own pixels, so it does not change the drawing.
    double contentsScale = 1;
    // Whether the edges of a turned or slanted layer are smoothed.
    bool allowsEdgeAntialiasing = false;

    // Shadow, cast beneath the layer by its shadow path, or without one by its background and contents.
    QColor shadowColor = Qt::black;
    double shadowOpacity = 0;
    // The blur: a Gaussian whose standard deviation is half the radius, in points.
    double shadowRadius = 3;
    Vec2 shadowOffset{0, -3};
    std::optional<QPainterPath> shadowPath;

    // Presentation only: while a fade transition runs, the contents it fades from and how far it has come
    // (0 shows only those, 1 only the current contents).
    QImage fadingFrom;
    double fadeProgress = 1;

    // The layer's rectangle in its superlayer's coordinates, ignoring the transform.
    CanvasRect frame() const {
        return {position.x - anchorPoint.x * bounds.width, position.y - anchorPoint.y * bounds.height, bounds.width,
                bounds.height};
    }
};

} // namespace quillop
