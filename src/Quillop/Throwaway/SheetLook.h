#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

namespace quillop {

class Layer;

// How the throw-away animations show paper: the strip's own paper colour, the soft shadow of a loose sheet,
// and a print's picture stretched over a layer.
namespace SheetLook {

// The strip's paper, opaque.
QColor paper();

// The shadow that a sheet lifted off the screen casts: black at 0.3, blurred over 5 points, 2 points down,
// from `path` in the layer's own coordinates (the torn edges are left out of it, as they cast none).
void castShadow(Layer& layer, const QPainterPath& path);

// A rectangle as a path.
QPainterPath rectangle(double x, double y, double width, double height);

// Shows a picture over the layer's bounds, made for `scale` pixels a point: enlarged, its pixels stay sharp
// squares (the print's dots); reduced, it is smoothed.
void showPicture(Layer& layer, QImage picture, double scale);

} // namespace SheetLook

} // namespace quillop
