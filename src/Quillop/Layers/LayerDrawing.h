#pragma once

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <cmath>

namespace quillop {

// The map that stands a picture upright over `rect` of y-upward layer coordinates: from picture space (x to
// the right, y downward, the rectangle's size) to the layer's, so that the picture's first row is at the top.
inline QTransform uprightIn(const QRectF& rect) {
    return QTransform(1, 0, 0, -1, rect.x(), rect.y() + rect.height());
}

// How many device pixels one unit of a map's source covers, on average over both directions.
inline double pixelsPerUnit(const QTransform& map, double devicePixels) {
    return devicePixels * std::sqrt(std::abs(map.m11() * map.m22() - map.m12() * map.m21()));
}

// A layer's coordinates mapped by a transform that only moves and scales, both axes keeping their sense
// after the view's flip: contents can be drawn through their visible part only.
inline bool isUpright(const QTransform& map) {
    return map.type() <= QTransform::TxScale && map.m11() > 0 && map.m22() > 0;
}

} // namespace quillop
