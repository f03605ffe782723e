/*
 * Measures and draws one tile of the History grid, in logical pixels from the tile's top left
 * corner. The caller prepares the fonts, the picture and the date text, and paint puts them
 * together from back to front: picture, border, ring, badges, then the caption and date rows. The
 * badge rectangles that paint uses can also be asked for on their own, so whatever a caller does
 * with them matches what is drawn. Between paints the Fonts object keeps the symbols' pixmaps.
 */
#include "Quillop/MainWindow/History/HistoryTile.h"

#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillop::HistoryTile {

namespace {

constexpr int badgeInset = 4;
constexpr int captionSpacing = 3;

// A badge font 13 high gives a square of 18 for the disc.
int outcomeBadgeSide(const Fonts& fonts) {
    return QFontMetrics(fonts.badge).height() + 5;
}

QPainterPath roundedPicture(const QRectF& area, double radius) {
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    return path;
}

void paintCountBadge(QPainter& painter, const QRect& area, const CountBadge& badge, const Fonts& fonts) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(255 * 0.65)));
    // Half the height as the radius gives the badge fully round ends.
    const double radius = area.height() / 2.0;
    painter.drawRoundedRect(QRectF(area), radius, radius);
    painter.setPen(Qt::white);
    painter.setFont(fonts.badge);
    painter.drawText(area, Qt::AlignCenter, QString::fromStdString(badge.text));
}

// A disc in the outcome's colour with a white mark: an eye for a simulated print, "!" for a failed one.
void paintOutcomeBadge(QPainter& painter, const QRect& area, const OutcomeBadge& badge, const QPalette& palette) {
    const QRectF disc(area);
    const QColor fill =
        badge.kind == OutcomeBadge::Kind::failed ? WindowStyle::red(palette) : WindowStyle::orange(palette);
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(fill);
    // The outline is 1.2 wide and centred on its path, so pulling the path in by 0.6 keeps it
    // within `area`.
    painter.drawEllipse(disc.adjusted(0.6, 0.6, -0.6, -0.6));
    const QPointF centre = disc.center();
    const double r = disc.width() / 2;
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    if (badge.kind == OutcomeBadge::Kind::failed) {
        // The marks are sized in shares of the disc's radius, so they grow with the font. The bar
        // runs from 0.55 r above the centre to 0.15 r below it, the dot from 0.28 r to 0.56 r
        // below.
        painter.drawRoundedRect(QRectF(centre.x() - r * 0.12, centre.y() - r * 0.55, r * 0.24, r * 0.7), r * 0.1,
                                r * 0.1);
        painter.drawEllipse(QPointF(centre.x(), centre.y() + r * 0.42), r * 0.14, r * 0.14);
        return;
    }
    // Two curves, one above and one below, meet at 0.62 r on either side of the centre and close
    // the shape of the eye.
    QPainterPath lid(QPointF(centre.x() - r * 0.62, centre.y()));
    lid.cubicTo(centre.x() - r * 0.3, centre.y() - r * 0.5, centre.x() + r * 0.3, centre.y() - r * 0.5,
                centre.x() + r * 0.62, centre.y());
    lid.cubicTo(centre.x() + r * 0.3, centre.y() + r * 0.5, centre.x() - r * 0.3, centre.y() + r * 0.5,
                centre.x() - r * 0.62, centre.y());
    QPainterPath pupil;
    pupil.addEllipse(centre, r * 0.2, r * 0.2);
    // Cutting out the pupil lets the disc's colour through, and the dot put back in its middle
    // leaves a coloured ring from 0.1 r to 0.2 r.
    painter.drawPath(lid.subtracted(pupil).united([&] {
        QPainterPath dot;
        dot.addEllipse(centre, r * 0.1, r * 0.1);
        return dot;
    }()));
}

} // namespace

Fonts::Fonts(const QFont& body)
    : caption(WindowStyle::font(WindowStyle::Text::caption, body)),
      date(WindowStyle::font(WindowStyle::Text::caption, body)),
      badge(WindowStyle::semibold(WindowStyle::Text::caption, body)) {
    badge.setWeight(QFont::Bold);
}

// The key holds all that shapes the pixmap, so another size, screen density or theme colour gets
// its own entry instead of a wrong one from the cache.
const QPixmap& Fonts::symbol(const std::string& name, int side, qreal ratio, const QColor& color) const {
    // The theme is asked once per symbol, not at every tile's paint.
    const QString key = QString::fromStdString(name) + ':' + QString::number(side) + ':' + QString::number(ratio) +
                        ':' + color.name(QColor::HexArgb);
    auto found = symbols_.find(key);
    if (found == symbols_.end()) found = symbols_.emplace(key, Symbols::pixmap(name, side, ratio, color)).first;
    return found->second;
}

// Must add up the same rows and gaps that paint steps through, or the date would be cut off or
// leave a gap. The selection ring is not counted.
int height(const Fonts& fonts) {
    return pictureHeight + spacing + QFontMetrics(fonts.caption).height() + spacing + QFontMetrics(fonts.date).height();
}

// The rows of a print that fill the picture area once the print is scaled to the tile's width,
// rounded up so that a partly visible row counts. If the area were 150 by 100, a print 384 wide
// would show 256 rows.
int shownRows(int pictureWidth) {
    return int(std::ceil(double(pictureHeight) * pictureWidth / width));
}

// Empty when the entry has no badge. The 10 added to the text's width leave 5 on either side, as
// the text is drawn centred.
QRect countBadgeRect(const HistoryEntry& entry, const Fonts& fonts) {
    const auto badge = countBadge(entry);
    if (!badge) return {};
    const QFontMetrics metrics(fonts.badge);
    const int textWidth = metrics.horizontalAdvance(QString::fromStdString(badge->text));
    return QRect(badgeInset, badgeInset, textWidth + 10, metrics.height() + 2);
}

QRect outcomeBadgeRect(const HistoryEntry& entry, const Fonts& fonts) {
    if (!outcomeBadge(entry)) return {};
    const int side = outcomeBadgeSide(fonts);
    return QRect(width - badgeInset - side, badgeInset, side, side);
}

// A loaded picture is drawn at its own size, so it must carry its device pixel ratio, as
// HistoryThumbnails::load sets it. The painter's state is saved first and restored at the end, so
// the shift to `origin` and the pens and fonts don't reach the next tile.
void paint(QPainter& painter, QPoint origin, const HistoryEntry& entry, const QImage& picture, bool isSelected,
           const Fonts& fonts, const QPalette& palette, const std::string& dateText) {
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, width, pictureHeight);
    const QPainterPath shape = roundedPicture(area, cornerRadius);

    // The picture area comes whole, white and rounded, with the print at its top; white alone until it has loaded.
    if (!picture.isNull() && picture.width() > 0)
        painter.drawImage(QPointF(0, 0), picture);
    else
        painter.fillPath(shape, Qt::white);
    // The border, one point inside the edge.
    painter.setPen(QPen(WindowStyle::divider(palette), 1));
    // Without this a brush left in the painter would fill the border's path, and the ring's after
    // it, over the picture.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPicture(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));
    if (isSelected) {
        // The ring just outside the picture's edge, so that picking moves nothing.
        const double half = ringWidth / 2.0;
        // A pen paints half its width on either side of the path, so the path runs half a ring
        // outside the edge. For a ring 3 wide that is 1.5, and the stroke covers 0 to 3 outside;
        // the caller has to leave that much room around the tile.
        painter.setPen(QPen(WindowStyle::accent(palette), ringWidth));
        painter.drawPath(
            roundedPicture(area.adjusted(-ringWidth + half, -ringWidth + half, ringWidth - half, ringWidth - half),
                           cornerRadius + ringWidth - half));
    }
    if (const auto badge = countBadge(entry)) paintCountBadge(painter, countBadgeRect(entry, fonts), *badge, fonts);
    if (const auto badge = outcomeBadge(entry))
        paintOutcomeBadge(painter, outcomeBadgeRect(entry, fonts), *badge, palette);

    // The caption row: the source's symbol and the title on one line.
    const QColor secondary = WindowStyle::secondary(palette);
    const QFontMetrics caption(fonts.caption);
    int y = pictureHeight + spacing;
    // Two less than the row's height, and drawn one down, so the symbol sits in the middle of the
    // row.
    const int symbolSide = caption.height() - 2;
    painter.drawPixmap(QPoint(0, y + 1), fonts.symbol(sourceSymbol(entry.source), symbolSide,
                                                      painter.device()->devicePixelRatioF(), secondary));
    const int titleLeft = symbolSide + captionSpacing;
    painter.setFont(fonts.caption);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(QRect(titleLeft, y, width - titleLeft, caption.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     caption.elidedText(QString::fromStdString(entry.title), Qt::ElideRight, width - titleLeft));
    // Moves to the date row, by the same step that height() counts.
    y += caption.height() + spacing;
    const QFontMetrics date(fonts.date);
    painter.setFont(fonts.date);
    painter.setPen(secondary);
    painter.drawText(QRect(0, y, width, date.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     date.elidedText(QString::fromStdString(dateText), Qt::ElideRight, width));
    painter.restore();
}

} // namespace quillop::HistoryTile
