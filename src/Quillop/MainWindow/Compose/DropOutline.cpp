#include "Quillop/MainWindow/Compose/DropOutline.h"

#include <QPainter>
#include <QPainterPath>

namespace quillop {

DropOutline::DropOutline(QWidget& region) : QWidget(&region) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void DropOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke lies inside the outline's edge: its middle runs half a line further in, on a radius as much
    // smaller, so that the outer edge keeps the inset and the corner.
    const double half = lineWidth / 2.0;
    const QRectF edge = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(edge.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.setPen(QPen(palette().color(QPalette::Highlight), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace quillop
