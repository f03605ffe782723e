/*
 * Turns Qt's pointer, wheel and menu events into calls on the closures, with positions first
 * converted by toLayer into layer coordinates. The constructor puts the paper and the buttons into
 * the layer tree. Gestures are not interpreted here: presses, drags and hovers leave as plain
 * points, and only the wheel's distance is worked out.
 */
#include "Quillop/ScreenPaper/PaperView.h"

#include "Quillop/Layers/Layer.h"
#include "Quillop/ScreenPaper/ContextMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace quillop {

PaperView::PaperView() : paper_(Layer::make()) {
    // Without tracking, Qt sends moves only while a button is held, and onMouseMoved would miss
    // the hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Prints from Quillop's virtual printer"));
    // The paper hangs from the middle of its top edge; its dots stay sharp when magnified.
    paper_->setAnchorPoint({0.5, 1});
    paper_->setMagnificationFilter(LayerFilter::nearest);
    paper_->setMinificationFilter(LayerFilter::linear);
    paper_->setShadowColor(Qt::black);
    paper_->setShadowOpacity(0.3);
    paper_->setShadowRadius(5);
    paper_->setShadowOffset({0, -2});
    layer()->addSublayer(paper_);
    layer()->addSublayer(buttons_.layer());
}

double PaperView::scrollDelta(QPoint pixelDelta, QPoint angleDelta) {
    if (!pixelDelta.isNull()) return pixelDelta.y();
    // A full notch reports 120 and gives 10; a finer wheel's step of 30 gives 2.5.
    return angleDelta.y() / 120.0 * 10;
}

void PaperView::enterEvent(QEnterEvent* event) {
    onMouseMoved(toLayer(event->position()));
}

void PaperView::leaveEvent(QEvent*) {
    onMouseMoved(std::nullopt);
}

void PaperView::mouseMoveEvent(QMouseEvent* event) {
    const Vec2 point = toLayer(event->position());
    // A move with only some other button held still counts as hovering.
    if (event->buttons().testFlag(Qt::LeftButton))
        onMouseDragged(point);
    else
        onMouseMoved(point);
}

void PaperView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Vec2 point = toLayer(event->position());
    // A Control-click for which makeMenu gives nothing falls through and counts as an ordinary
    // press.
    if (event->modifiers().testFlag(Qt::ControlModifier) && popUpMenu(point, event->globalPosition().toPoint())) return;
    onMouseDown(point);
}

void PaperView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    onMouseUp(toLayer(event->position()));
}

void PaperView::wheelEvent(QWheelEvent* event) {
    onScroll(scrollDelta(event->pixelDelta(), event->angleDelta()));
}

void PaperView::contextMenuEvent(QContextMenuEvent* event) {
    popUpMenu(toLayer(QPointF(event->pos())), event->globalPos());
}

bool PaperView::popUpMenu(Vec2 point, QPoint globalPosition) {
    return popUpContextMenu(makeMenu(point), globalPosition);
}

} // namespace quillop
