/*
 * Converts by flipping y around the primary screen's lower edge and shifting x by its left edge;
 * each fromQt and its toQt undo each other.
 */
#include "Quillop/ScreenPaper/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quillop::ScreenSpace {

ScreenPoint fromQt(QPointF point, const QRectF& primary) {
    return {point.x() - primary.x(), primary.y() + primary.height() - point.y()};
}

QPointF toQt(ScreenPoint point, const QRectF& primary) {
    return {point.x + primary.x(), primary.y() + primary.height() - point.y};
}

// The rectangle's lower edge becomes its origin: on a primary screen 900 high at 0, a rectangle at
// y 100 and 50 high gets y 750.
ScreenRect fromQt(const QRectF& rect, const QRectF& primary) {
    return {rect.x() - primary.x(), primary.y() + primary.height() - (rect.y() + rect.height()), rect.width(),
            rect.height()};
}

QRectF toQt(const ScreenRect& rect, const QRectF& primary) {
    return {rect.x + primary.x(), primary.y() + primary.height() - (rect.y + rect.height), rect.width, rect.height};
}

// Each edge is rounded by itself: left 10.5 and width 10 give 10 to 21.
QRect outward(const QRectF& rect) {
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    const int right = int(std::ceil(rect.left() + rect.width()));
    const int bottom = int(std::ceil(rect.top() + rect.height()));
    return {left, top, right - left, bottom - top};
}

QRectF primaryGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? QRectF(screen->geometry()) : QRectF();
}

} // namespace quillop::ScreenSpace
