#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace quillop {

// The outline of a sheet torn off at the bottom: straight top and sides, and a bottom edge that zig-zags in
// steps of 4 (y grows downward), starting 4 above the bottom-right corner and going down first. The points in
// order; the path closes back to the top-left corner.
namespace TornPaper {

inline constexpr double step = 4;

std::vector<QPointF> points(const QRectF& rect);
QPainterPath outline(const QRectF& rect);

} // namespace TornPaper

} // namespace quillop
