/*
 * Draws one line of text, shortened afresh from the full text at each paint, so a resize leaves
 * nothing stale.
 */
#include "Quillop/MainWindow/Compose/ElidedLabel.h"

#include <QPainter>

namespace quillop {

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    // The size hint depends on the text, so the layout must ask for it again; a repaint alone
    // would keep the old width.
    updateGeometry();
    update();
}

QString ElidedLabel::shown() const {
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, width());
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for one wide letter on either side of the ellipsis, however long the text is.
    return {fontMetrics().horizontalAdvance(QStringLiteral("W\u2026W")), fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown());
}

} // namespace quillop
