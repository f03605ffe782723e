/*
 * Breaks a plain string into lines for a given width and paints them one below the other. Both the
 * height reported to the layout and the painting get their lines from the same function and step
 * by the font's line spacing, so what is drawn matches the height asked for. Nothing is cached:
 * the lines are laid out anew at each call from the current text, font and limit.
 */
#include "Quillop/MainWindow/WrappedText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quillop {

WrappedText::WrappedText(int maxLines, QWidget* parent)
    : QWidget(parent), maxLines_(maxLines), color_(palette().color(QPalette::WindowText)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Read out as a label's text would be.
    setAccessibleName(text_);
    // The new text may need another height, and a repaint is needed even when the size stays the
    // same.
    updateGeometry();
    update();
}

void WrappedText::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QStringList WrappedText::lines(int width) const {
    QStringList lines;
    if (text_.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font());
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With a limit of 2, this holds once one line is stored; with 1, at the first line; with
        // 0, never.
        if (maxLines_ > 0 && lines.size() == maxLines_ - 1) {
            // The last line takes the rest of the text, cut short with an ellipsis when it runs on.
            const QString rest = text_.mid(line.textStart()).simplified();
            lines += metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines += text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int WrappedText::heightForWidth(int width) const {
    const qsizetype count = lines(width).size();
    // Three lines at a spacing of 16 give 48; empty text or a width of zero gives 0.
    return count == 0 ? 0 : int(count) * QFontMetrics(font()).lineSpacing();
}

QSize WrappedText::sizeHint() const {
    const QFontMetrics metrics(font());
    const int natural = int(std::ceil(metrics.horizontalAdvance(text_)));
    return QSize(natural, heightForWidth(natural));
}

QSize WrappedText::minimumSizeHint() const {
    // Zero width lets a layout squeeze the text, which then wraps.
    return QSize(0, text_.isEmpty() ? 0 : QFontMetrics(font()).lineSpacing());
}

void WrappedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    const QFontMetrics metrics(font());
    int y = 0;
    for (const QString& line : lines(width())) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

void WrappedText::changeEvent(QEvent* event) {
    // The height depends on the font, so the layout has to ask again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace quillop
