#pragma once

#include "Quillop/Layers/LayerValues.h"

#include <QRectF>
#include <QTransform>

class QPainter;

namespace quillop {

struct ShadowCache;

// Whether the values cast a shadow that shows.
bool castsShadow(const LayerValues& values);

// The box, in the layer's coordinates, that its shadow may cover: the casting shape moved by the offset and
// grown by the blur. Empty without a shadow.
QRectF shadowArea(const LayerValues& values);

// Draws the shadow beneath the layer. `toView` maps the layer's coordinates to the painter's, `devicePixels`
// is how many device pixels a point of the painter covers. The blurred pieces are made by our own blur and
// kept in `cache` until the shadow's shape, colour, radius or scale changes; a rectangle's shadow is kept
// as pieces that stretch, so that a layer that changes size does not blur again.
void paintShadow(QPainter& painter, const LayerValues& values, const QTransform& toView, double devicePixels,
                 ShadowCache& cache);

} // namespace quillop
