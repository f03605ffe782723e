/*
 * Draws a text-only button whose look follows its state at paint time: the paint handler reads
 * hover, focus, pressed and enabled, and the enter and leave handlers only ask for a repaint, so
 * that the underline follows the pointer.
 */
#include "Quillop/MainWindow/LinkButton.h"

#include "Quillop/MainWindow/WindowStyle.h"

#include <QPainter>

namespace quillop {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2, metrics.height());
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont shown = font();
    shown.setUnderline(underMouse() || hasFocus());
    painter.setFont(shown);
    QColor color = WindowStyle::accent(palette());
    if (isDown()) color = color.darker(130);
    // Checked last, so that the disabled colour wins over the accent and its darker pressed shade.
    if (!isEnabled()) color = palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void LinkButton::enterEvent(QEnterEvent* event) {
    update();
    QAbstractButton::enterEvent(event);
}

void LinkButton::leaveEvent(QEvent* event) {
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quillop
