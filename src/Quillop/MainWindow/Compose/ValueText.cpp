/*
 * Paints a short value whose digits take equal room, so that it does not jitter as the number
 * changes. Measuring and painting share the same rule: a digit takes the widest digit's width,
 * another character its own. The widget's width comes from the widest text given at construction,
 * not from the current text.
 */
#include "Quillop/MainWindow/Compose/ValueText.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quillop {

ValueText::ValueText(int least, const QString& widest, QWidget* parent)
    : QWidget(parent), least_(least), widest_(widest) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// A repaint is enough here, as the size hint does not depend on the current text.
void ValueText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    update();
}

int ValueText::digitWidth() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar::fromLatin1(digit)));
    return widest;
}

// Adds up single characters just as paintEvent() steps through them; the two must agree for the
// text to end at the trailing edge.
int ValueText::textWidth(const QString& text) const {
    const QFontMetrics metrics(font());
    const int cell = digitWidth();
    int width = 0;
    for (const QChar c : text) width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

QSize ValueText::sizeHint() const {
    return {std::max(least_, textWidth(widest_) + 2), fontMetrics().height()};
}

void ValueText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const int cell = digitWidth();
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    // From the trailing edge back, a digit centred in its cell, anything else at its own width.
    int x = width() - textWidth(text_);
    for (const QChar c : text_) {
        const int advance = c.isDigit() ? cell : metrics.horizontalAdvance(c);
        // In a cell of 8 pixels, a digit 6 wide starts 1 pixel in; for other characters this is 0.
        const int inset = (advance - metrics.horizontalAdvance(c)) / 2;
        painter.drawText(x + inset, baseline, QString(c));
        x += advance;
    }
}

void ValueText::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ValueText::changeEvent(QEvent* event) {
    // The size hint is measured in the current font, so layouts must ask for it again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace quillop
