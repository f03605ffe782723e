#pragma once

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <vector>

class QPainter;

namespace quillop {

class Layer;
struct LayerValues;

// Draws layer trees with QPainter, as they show at the frame clock's present time.
namespace LayerPainter {

// The map from a view's y-upward layer space to its painter's y-downward points, for a view `height`
// points tall.
QTransform viewFlip(double height);

// Paints the tree of `root` (its position placed in the view space of a view `height` points tall) with the
// painter, in the painter's points. Only what reaches `area` (in those points) is drawn, and contents only
// through their part inside it; the painter should already clip to it. Device pixels are the painter's
// device pixel ratio times its points. Without `shadows`, no layer casts one.
void paint(QPainter& painter, const Layer& root, double height, const QRectF& area, bool shadows = true);

// The tree drawn on a transparent picture of `width` × `height` points at `scale` pixels a point.
QImage render(const Layer& root, int width, int height, double scale);

// The part of the view (in its painter's points) that a layer's own drawing covers with these values
// under `toView` (the layer's coordinates to those points): bounds, own drawing and shadow. Empty when it
// draws nothing.
QRectF ownArea(const Layer& layer, const LayerValues& values, const QTransform& toView);

// The same part as whole points of the view, close around it: a layer that is turned covers a slanted shape,
// whose box would take in much that it does not cover; bands a few points tall follow its outline instead.
QRegion ownRegion(const Layer& layer, const LayerValues& values, const QTransform& toView);

// Whether a layer mapped so can be drawn at all: every corner of its bounds in front of the eye.
bool inFront(const LayerValues& values, const QTransform& toView);

// A layer's sublayers in drawing order: by z position, then in the order they were added.
std::vector<const Layer*> drawingOrder(const Layer& layer);

} // namespace LayerPainter

} // namespace quillop
