/*
 * Derives the fonts, colours and one-colour icons of the settings pages from the font, palette or
 * icon passed in. The colours are worked out from the palette at the time of the call, so they
 * have to be asked for again after it changes.
 */
#include "Quillop/MainWindow/Settings/SettingsLook.h"

#include <QPainter>
#include <QWidget>

namespace quillop::SettingsLook {

QFont captionFont(const QFont& base) {
    QFont font = base;
    // A font sized in pixels reports a point size of -1, so it is shrunk in pixels: 13 becomes 11,
    // and 10 stops at 9.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * 0.85);
    else
        font.setPixelSize(std::max(9, base.pixelSize() * 85 / 100));
    return font;
}

QFont headlineFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor secondaryColor(const QPalette& palette) {
    // Text half-way to the window: as legible as the platform's placeholder text, without its transparency.
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    // Three parts text to two parts window: black on white gives 102 in each channel.
    return QColor((text.red() * 3 + window.red() * 2) / 5, (text.green() * 3 + window.green() * 2) / 5,
                  (text.blue() * 3 + window.blue() * 2) / 5);
}

QColor problemColor(const QPalette& palette) {
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    return dark ? QColor(0xff, 0x7b, 0x63) : QColor(0xc0, 0x1c, 0x28);
}

void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

QIcon tinted(const QIcon& icon, const QColor& color, int size) {
    QPixmap pixmap = icon.pixmap(size, size);
    if (pixmap.isNull()) return icon;
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's transparency and replaces its colours, so the fill takes the
    // icon's shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return QIcon(pixmap);
}

} // namespace quillop::SettingsLook
