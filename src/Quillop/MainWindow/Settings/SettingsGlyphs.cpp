/*
 * Gives a settings glyph as an icon, from the icon theme when it has one and otherwise painted
 * here. icon() finds the theme name, tries the theme, and falls back to drawn(), which prepares a
 * transparent pixmap and has draw() put the shape on it. Nothing is cached: each call looks up or
 * paints again.
 */
#include "Quillop/MainWindow/Settings/SettingsGlyphs.h"

#include "Quillop/MainWindow/Settings/SettingsLook.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace quillop::SettingsGlyphs {

namespace {

// Drawn on a 16-unit grid.
void draw(QPainter& painter, Glyph glyph, const QColor& color) {
    const QPen pen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::printer:
    case Glyph::printerFilled: {
        const QRectF body(1.5, 6, 13, 6);
        if (glyph == Glyph::printerFilled) {
            QPainterPath shape;
            shape.addRoundedRect(body, 1.5, 1.5);
            painter.fillPath(shape, color);
        } else {
            painter.drawRoundedRect(body, 1.5, 1.5);
        }
        painter.drawRect(QRectF(4.5, 2, 7, 4));
        // The paper that comes out, cut out of a filled body.
        const QRectF paper(4.5, 9.5, 7, 5);
        if (glyph == Glyph::printerFilled) {
            // Filling with a transparent colour in the normal mode would change nothing; Clear
            // wipes the body's pixels instead. The normal mode has to be back before the paper's
            // outline is drawn, or the outline would be wiped too.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(paper, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.drawRect(paper);
        break;
    }
    case Glyph::laptop:
        painter.drawRoundedRect(QRectF(3, 3, 10, 7.5), 1, 1);
        painter.drawLine(QPointF(1, 13), QPointF(15, 13));
        break;
    case Glyph::board:
        painter.drawRoundedRect(QRectF(4, 4, 8, 8), 1, 1);
        // Three pins on each side, two units apart around the middle of the grid at 8.
        for (double at : {6.0, 8.0, 10.0}) {
            painter.drawLine(QPointF(at, 1.5), QPointF(at, 4));
            painter.drawLine(QPointF(at, 12), QPointF(at, 14.5));
            painter.drawLine(QPointF(1.5, at), QPointF(4, at));
            painter.drawLine(QPointF(12, at), QPointF(14.5, at));
        }
        break;
    case Glyph::up:
        painter.drawPolyline(QPolygonF{{3.5, 10.5}, {8, 6}, {12.5, 10.5}});
        break;
    case Glyph::down:
        painter.drawPolyline(QPolygonF{{3.5, 6}, {8, 10.5}, {12.5, 6}});
        break;
    }
}

QPixmap drawn(Glyph glyph, int size, const QColor& color, qreal scale) {
    // The pixmap holds size times scale real pixels but counts as size wide: 16 at scale 2 is 32
    // pixels across. The painter then works in the unscaled size.
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid to the asked size. At 24 the factor is 1.5, and the 1.4 pen grows with
    // it to 2.1.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter, glyph, color);
    return pixmap;
}

// The freedesktop name the glyph is looked up by.
QString themeName(Glyph glyph) {
    // Both printer glyphs share one name, so the filled form differs from the plain one only when
    // drawn here.
    switch (glyph) {
    case Glyph::printer:
    case Glyph::printerFilled:
        return QStringLiteral("printer");
    case Glyph::laptop:
        return QStringLiteral("computer");
    case Glyph::board:
        return QStringLiteral("application-x-firmware");
    case Glyph::up:
        return QStringLiteral("go-up");
    case Glyph::down:
        return QStringLiteral("go-down");
    }
    return {};
}

} // namespace

QIcon icon(Glyph glyph, int size, const QColor& color) {
    // The theme's one-colour form first: it takes a tint as a symbol should.
    const QString name = themeName(glyph);
    // The plain name is the fallback for the symbolic one. The result is null only when the theme
    // has neither, and then the glyph is painted below.
    const QIcon themed = QIcon::fromTheme(name + QStringLiteral("-symbolic"), QIcon::fromTheme(name));
    if (!themed.isNull()) return color.isValid() ? SettingsLook::tinted(themed, color, size) : themed;
    const QColor ink = color.isValid() ? color : QGuiApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    // One pixmap for ordinary screens and one for double-density screens, so that Qt can pick the
    // sharper one where it fits.
    for (qreal scale : {1.0, 2.0}) icon.addPixmap(drawn(glyph, size, ink, scale));
    return icon;
}

} // namespace quillop::SettingsGlyphs
