#pragma once

#include "Quillop/Layers/LayerValues.h"

#include <QTransform>

namespace quillop {

// A transform that looks at the layer from `distance` points in front of it: the identity with -1/distance
// where z feeds w (the perspective entry), so that what comes nearer grows. Put it between a layer's
// placement and its 3-D turn: T × perspective(d) × R.
Matrix4 perspective(double distance);

// The 4 × 4 transform flattened onto the plane z = 0, as the 2-D projective map Qt draws with (it maps row
// vectors: p' = p × M).
QTransform flattened(const Matrix4& transform);

// The map from a layer's own coordinates to its superlayer's, by those values: the bounds' origin and the
// anchor point moved to the origin, the transform, then the move to the position.
QTransform toSuperlayer(const LayerValues& values);

} // namespace quillop
