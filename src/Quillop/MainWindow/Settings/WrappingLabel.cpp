/*
 * Keeps a wrapped label as tall as its text needs: sizeHint() measures at the current width, and
 * resizeEvent() makes the layout ask again when that height changes.
 */
#include "Quillop/MainWindow/Settings/WrappingLabel.h"

#include <QResizeEvent>

namespace quillop {

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize WrappingLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    if (width() > 0) hint.setHeight(heightForWidth(width()));
    return hint;
}

void WrappingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // A new width may take another number of lines.
    if (event->oldSize().width() != width() && heightForWidth(event->oldSize().width()) != heightForWidth(width()))
        updateGeometry();
}

} // namespace quillop
