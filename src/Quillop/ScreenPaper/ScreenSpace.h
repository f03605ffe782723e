#pragma once

#include "PrintHistory/ScreenGeometry.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace quillop {

// Between Qt's global coordinates (device-independent pixels, y downward, origin at the top-left corner of the
// virtual desktop) and the global screen space of the screen paper and the pins (points, y upward, origin at
// the bottom-left corner of the primary screen). `primary` is the primary screen's geometry in Qt's
// coordinates. Qt's device-independent pixels are points: both count the device pixels over the scale.
namespace ScreenSpace {

ScreenPoint fromQt(QPointF point, const QRectF& primary);
QPointF toQt(ScreenPoint point, const QRectF& primary);
ScreenRect fromQt(const QRectF& rect, const QRectF& primary);
QRectF toQt(const ScreenRect& rect, const QRectF& primary);

// The smallest rectangle of whole Qt pixels that holds `rect`: what a window can take.
QRect outward(const QRectF& rect);

// The primary screen's geometry in the running application; an empty rectangle without a screen.
QRectF primaryGeometry();

} // namespace ScreenSpace

} // namespace quillop
