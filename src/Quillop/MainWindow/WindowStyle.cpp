/*
 * Derives the window's fonts and colours from the body font and palette passed in, so they follow
 * the desktop's settings, and offers helpers that apply them to widgets. The grey tones are
 * mixtures of the palette's window and text colours; red and orange are fixed pairs chosen by
 * isDark.
 */
#include "Quillop/MainWindow/WindowStyle.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace quillop::WindowStyle {

namespace {

// Sizes relative to the body text, as the desktop's type ramp sets them against a 13-point body.
double scale(Text style) {
    switch (style) {
    case Text::body:
    case Text::headline:
        return 1;
    case Text::callout:
        return 12.0 / 13;
    case Text::caption:
        return 10.5 / 13;
    case Text::title3:
        return 15.0 / 13;
    }
    return 1;
}

// Blends linearly: 0 gives a, 1 gives b. Alpha is not carried over, so the result is opaque.
QColor mixed(const QColor& a, const QColor& b, double amountOfB) {
    return QColor::fromRgbF(float(a.redF() * (1 - amountOfB) + b.redF() * amountOfB),
                            float(a.greenF() * (1 - amountOfB) + b.greenF() * amountOfB),
                            float(a.blueF() * (1 - amountOfB) + b.blueF() * amountOfB));
}

} // namespace

QFont font(Text style, const QFont& body) {
    QFont font = body;
    // A font set in pixels reports a point size of -1, so it is scaled in pixels instead. With a
    // 9-point body, a caption comes to 7.27 and is raised to 7.5.
    if (body.pointSizeF() > 0)
        // Never so small that it stops being legible on a low-resolution screen.
        font.setPointSizeF(std::max(7.5, body.pointSizeF() * scale(style)));
    else
        font.setPixelSize(std::max(10, int(body.pixelSize() * scale(style) + 0.5)));
    if (style == Text::headline) font.setWeight(QFont::DemiBold);
    return font;
}

QFont semibold(Text style, const QFont& body) {
    QFont made = font(style, body);
    made.setWeight(QFont::DemiBold);
    return made;
}

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor secondary(const QPalette& palette) {
    return mixed(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.45);
}

QColor tertiary(const QPalette& palette) {
    return mixed(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.65);
}

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QColor red(const QPalette& palette) {
    return isDark(palette) ? QColor(0xff, 0x7b, 0x63) : QColor(0xc0, 0x1c, 0x28);
}

QColor orange(const QPalette& palette) {
    return isDark(palette) ? QColor(0xff, 0xa3, 0x48) : QColor(0xc6, 0x46, 0x00);
}

QColor underPage(const QPalette& palette) {
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.07);
}

QColor divider(const QPalette& palette) {
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.16);
}

void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(widget.foregroundRole(), color);
    // Some widgets draw their contents with the Text role whatever their foreground role is, so
    // both are set.
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

QWidget* divider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // The line is a plain widget filled with its Window colour, so that role takes the divider's
    // colour.
    palette.setColor(QPalette::Window, divider(line->palette()));
    line->setPalette(palette);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

void clearLayout(QLayout& layout) {
    // takeAt hands over the item and moves the rest up, so index 0 is right until none are left.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so the widget is hidden now, or it would stay
            // visible until then.
            widget->hide();
            widget->deleteLater();
        }
        // A nested layout is itself the item, so it must be emptied before the delete below.
        if (QLayout* inner = item->layout()) clearLayout(*inner);
        delete item;
    }
}

} // namespace quillop::WindowStyle
