/*
 * Builds the bundled symbols as filled areas from coordinates on a 24 by 24 grid with y growing
 * downward. A name given to outline picks a builder, which makes lines and shapes with the small
 * helpers at the top, turns strokes into areas, and joins or cuts them. The order of those steps
 * matters, since a cut removes only what was added before it. Nothing is cached, so each call
 * works out its path anew.
 */
#include "Quillop/MainWindow/SymbolDrawings.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace quillop::SymbolDrawings {

namespace {

// Symbols are drawn as areas: strokes become outlines, so that one fill paints a symbol in any colour and the
// parts can be cut out of one another.
constexpr double line = 1.8;

// The line is centred on the path, so at the usual width of 1.8 it reaches 0.9 to either side: a
// frame edge at x 3 covers 2.1 to 3.9.
QPainterPath stroked(const QPainterPath& path, double width = line) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath roundedRect(double x0, double y0, double x1, double y1, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), radius, radius);
    return path;
}

QPainterPath circle(double cx, double cy, double r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath segment(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPainterPath textAlignLeft() {
    QPainterPath lines;
    const double widths[] = {16, 11, 16, 9};
    // The rows lie 4 apart, at y 6, 10, 14 and 18, and are 2 thick, so they stay separate and can
    // simply be appended.
    for (int i = 0; i < 4; ++i) lines.addPath(stroked(segment({4, 6.0 + 4 * i}, {4 + widths[i], 6.0 + 4 * i}), 2));
    return lines;
}

QPainterPath photo() {
    QPainterPath picture = stroked(roundedRect(3, 5, 21, 19, 2.5));
    picture.addPath(circle(15.6, 9.6, 1.7));
    QPainterPath hills;
    hills.moveTo(5, 17.6);
    hills.lineTo(9.6, 11.8);
    hills.lineTo(13.4, 15.6);
    hills.lineTo(15.4, 13.6);
    hills.lineTo(19, 17.6);
    hills.closeSubpath();
    // Stroking the hills gives a thin contour, not a filled shape. Its base reaches y 18.2 and
    // runs into the frame, which begins at 18.1, so the two are united.
    return picture.united(stroked(hills, 1.2));
}

QPainterPath clock() {
    QPainterPath hands(QPointF(12, 6.8));
    hands.lineTo(12, 12);
    hands.lineTo(15.6, 14.2);
    return stroked(circle(12, 12, 9)).united(stroked(hands));
}

QPainterPath gearshape() {
    // Eight teeth round a ring, with a hole through the middle.
    QPainterPath gear;
    const int teeth = 8;
    const double outer = 10, inner = 7.6, pi = std::numbers::pi;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth takes four of the 32 corners, 11.25 degrees apart: two on the outer radius,
        // then two on the inner. The 1.5 only turns the whole gear.
        const double angle = 2 * pi * (i - 1.5) / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point(12 + r * std::cos(angle), 12 + r * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    // The disc of 8.2 reaches past the inner radius of 7.6, so the valleys between the teeth get a
    // round edge. The hole is cut last, or the disc would fill it again.
    gear = gear.united(circle(12, 12, 8.2));
    return gear.subtracted(circle(12, 12, 3.4));
}

QPainterPath printer(bool filled) {
    const QPainterPath body = roundedRect(2.5, 8, 21.5, 17.5, 2.4);
    const QPainterPath topPaper = roundedRect(7, 3, 17, 8, 0.8);
    const QPainterPath sheet = roundedRect(7, 13.5, 17, 21, 0.8);
    QPainterPath area;
    if (filled) {
        // The cut is 1.7 larger than the sheet on each side, which leaves a clear gap between the
        // body and the sheet appended below.
        area = body.united(topPaper).subtracted(roundedRect(5.3, 11.8, 18.7, 22.7, 1.6));
        area = area.subtracted(circle(18.3, 10.9, 1.1));
        area.addPath(sheet.subtracted(roundedRect(8.6, 15.1, 15.4, 19.4, 0.3)));
        return area;
    }
    // The sheet's area is cleared before its outline goes on, so the body's lower edge does not
    // run across the paper.
    area = stroked(body).united(stroked(topPaper)).subtracted(sheet);
    area = area.united(stroked(sheet));
    return area.united(circle(18.2, 11, 1));
}

QPainterPath laptop() {
    return stroked(roundedRect(5, 5, 19, 15.5, 1.6)).united(roundedRect(1.5, 17.6, 22.5, 19.6, 1));
}

QPainterPath eye() {
    // Two curves mirrored about y 12. Their control points at 5 and 19 pull the lid only to 6.75
    // and 17.25, clear of the pupil, which spans 8.6 to 15.4.
    QPainterPath lid(QPointF(2, 12));
    lid.cubicTo(6, 5, 18, 5, 22, 12);
    lid.cubicTo(18, 19, 6, 19, 2, 12);
    lid.closeSubpath();
    return stroked(lid).united(circle(12, 12, 3.4));
}

QPainterPath trayFull() {
    QPainterPath rim(QPointF(3, 14));
    rim.lineTo(8, 14);
    rim.lineTo(9.4, 16.4);
    rim.lineTo(14.6, 16.4);
    rim.lineTo(16, 14);
    rim.lineTo(21, 14);
    QPainterPath tray = stroked(roundedRect(3, 11, 21, 20.5, 2.2)).united(stroked(rim));
    tray = tray.united(stroked(segment({7.5, 4}, {16.5, 4})));
    return tray.united(stroked(segment({6, 7.5}, {18, 7.5})));
}

QPainterPath mirrored(const QPainterPath& path) {
    // Maps x to 24 - x and leaves y alone: the bar of the left alignment, from 3 to 5, lands at 19
    // to 21.
    return QTransform(-1, 0, 0, 1, 24, 0).map(path);
}

QPainterPath questionmarkCircle() {
    QPainterPath mark(QPointF(9.2, 9.6));
    mark.cubicTo(9.2, 5.6, 14.8, 5.6, 14.8, 9.4);
    mark.cubicTo(14.8, 11.6, 12, 11.8, 12, 14.2);
    return stroked(circle(12, 12, 9.5)).united(stroked(mark, 2)).united(circle(12, 17.4, 1.3));
}

QPainterPath folder() {
    // Runs down the left side, along the bottom, up the right and back over the tab. Each quadTo
    // rounds a corner by using the square corner as its control point.
    QPainterPath shape(QPointF(2.5, 7));
    shape.lineTo(2.5, 17.5);
    shape.quadTo(2.5, 19.5, 4.5, 19.5);
    shape.lineTo(19.5, 19.5);
    shape.quadTo(21.5, 19.5, 21.5, 17.5);
    shape.lineTo(21.5, 9.5);
    shape.quadTo(21.5, 7.5, 19.5, 7.5);
    shape.lineTo(11.5, 7.5);
    shape.lineTo(9.5, 4.5);
    shape.lineTo(4.5, 4.5);
    shape.quadTo(2.5, 4.5, 2.5, 7);
    shape.closeSubpath();
    return stroked(shape).united(stroked(segment({2.5, 10.5}, {21.5, 10.5})));
}

QPainterPath docOnClipboard() {
    // A clipboard with its clip, and a sheet lying on it.
    QPainterPath board = stroked(roundedRect(4, 4.5, 16.5, 21, 2));
    // The first shape is 0.5 larger than the clip on each side, so a thin gap sets the clip off
    // from the board.
    board = board.subtracted(roundedRect(7.5, 2, 13, 6.5, 1)).united(roundedRect(8, 2.5, 12.5, 6, 1));
    const QPainterPath sheet = roundedRect(11, 9.5, 21, 22, 1.6);
    // The sheet is drawn as an outline, so the board must be cut away or it would show through.
    // The copy moved by 1 makes room for the 0.9 that the sheet's stroke reaches outward.
    board = board.subtracted(sheet.translated(-1, -1).united(sheet));
    QPainterPath lines =
        stroked(segment({14, 14}, {18, 14}), 1.4).united(stroked(segment({14, 17.5}, {18, 17.5}), 1.4));
    return board.united(stroked(sheet)).united(lines);
}

QPainterPath rectanglePortrait() {
    return stroked(roundedRect(6, 3, 18, 21, 2.2));
}

QPainterPath rectanglePortraitRotate() {
    // A sheet, and an arrow turning round its corner.
    QPainterPath sheet = stroked(roundedRect(4, 7, 14, 21, 1.8));
    QPainterPath turn(QPointF(11, 3.5));
    turn.cubicTo(16, 2.5, 20.5, 5.5, 20.5, 11);
    QPainterPath head(QPointF(17.6, 9));
    head.lineTo(20.5, 12.2);
    head.lineTo(23, 8.8);
    return sheet.united(stroked(turn)).united(stroked(head));
}

// Serves both directions: outline mirrors it for rotate.left, so a change here shows in both.
QPainterPath rotateRight() {
    // A square under an arrow that turns clockwise over it.
    QPainterPath square = stroked(roundedRect(3.5, 10, 14.5, 21, 1.8));
    QPainterPath turn(QPointF(6, 6.5));
    turn.cubicTo(9, 3, 16.5, 2.5, 19.5, 8.5);
    QPainterPath head(QPointF(20.6, 4.2));
    head.lineTo(19.8, 9);
    head.lineTo(15, 8.2);
    return square.united(stroked(turn)).united(stroked(head));
}

QPainterPath alignHorizontalLeft() {
    // addPath only appends, and under the default odd-even fill an overlap would become a hole.
    // Here the bar ends at x 5 and the rows start at 7.
    QPainterPath shape = roundedRect(3, 2.5, 5, 21.5, 1);
    shape.addPath(roundedRect(7, 6, 21, 10.5, 1.4));
    shape.addPath(roundedRect(7, 13.5, 15.5, 18, 1.4));
    return shape;
}

QPainterPath alignHorizontalCenter() {
    QPainterPath shape = roundedRect(11, 2.5, 13, 21.5, 1);
    // These rows cross the bar, so they must be united with it. Both are centred on x 12: 4 to 20
    // and 7 to 17.
    shape = shape.united(roundedRect(4, 6, 20, 10.5, 1.4));
    return shape.united(roundedRect(7, 13.5, 17, 18, 1.4));
}

QPainterPath cpu() {
    // A chip with three pins on each side.
    QPainterPath chip = stroked(roundedRect(6, 6, 18, 18, 1.6)).united(roundedRect(9.5, 9.5, 14.5, 14.5, 0.8));
    for (const double at : {9.0, 12.0, 15.0}) {
        // The pins' inner ends stop at 6 or 18, the middle of the chip's outline, so the strokes
        // merge without a gap.
        chip = chip.united(stroked(segment({at, 2.5}, {at, 6})));
        chip = chip.united(stroked(segment({at, 18}, {at, 21.5})));
        chip = chip.united(stroked(segment({2.5, at}, {6, at})));
        chip = chip.united(stroked(segment({18, at}, {21.5, at})));
    }
    return chip;
}

QPainterPath chevron(bool up) {
    // Since y grows downward, the upward chevron has its tip at the smaller value, 8.5 against
    // 15.5.
    const double tip = up ? 8.5 : 15.5, ends = up ? 15.5 : 8.5;
    QPainterPath path(QPointF(5.5, ends));
    path.lineTo(12, tip);
    path.lineTo(18.5, ends);
    return stroked(path, 2.2);
}

QPainterPath trash() {
    QPainterPath can(QPointF(6, 7));
    can.lineTo(7.2, 20);
    can.lineTo(16.8, 20);
    can.lineTo(18, 7);
    QPainterPath shape = stroked(can).united(stroked(segment({4, 6.5}, {20, 6.5})));
    shape = shape.united(stroked(roundedRect(9.5, 3.5, 14.5, 6.5, 1)));
    shape = shape.united(stroked(segment({10, 10}, {10.4, 16.8}), 1.5));
    return shape.united(stroked(segment({14, 10}, {13.6, 16.8}), 1.5));
}

QPainterPath xmarkCircleFill() {
    QPainterPath cross = stroked(segment({8.6, 8.6}, {15.4, 15.4}), 2.2);
    cross = cross.united(stroked(segment({15.4, 8.6}, {8.6, 15.4}), 2.2));
    // The cross is cut out, not painted, so whatever lies behind the symbol shows through it.
    return circle(12, 12, 10).subtracted(cross);
}

QPainterPath squareStack() {
    QPainterPath shape = stroked(roundedRect(4, 8, 20, 21, 2.4));
    shape = shape.united(stroked(segment({6.5, 5.2}, {17.5, 5.2})));
    return shape.united(stroked(segment({8.5, 2.5}, {15.5, 2.5})));
}

QPainterPath macwindow() {
    QPainterPath shape = stroked(roundedRect(3, 4.5, 21, 19.5, 2.4));
    shape = shape.united(stroked(segment({3, 8.8}, {21, 8.8})));
    // The dots span y 5.9 to 7.5, between the frame's stroke ending at 5.4 and the bar's starting
    // at 7.9, so appending is enough.
    shape.addPath(circle(6, 6.7, 0.8));
    shape.addPath(circle(8.5, 6.7, 0.8));
    return shape;
}

QPainterPath network() {
    QPainterPath meridian;
    meridian.addEllipse(QPointF(12, 12), 4, 9);
    QPainterPath shape = stroked(circle(12, 12, 9)).united(stroked(meridian, 1.4));
    shape = shape.united(stroked(segment({3, 12}, {21, 12}), 1.4));
    // The ends at x 4.6 and 19.4 lie inside the ring's stroke at this height, so they do not stick
    // out.
    shape = shape.united(stroked(segment({4.6, 7.5}, {19.4, 7.5}), 1.2));
    return shape.united(stroked(segment({4.6, 16.5}, {19.4, 16.5}), 1.2));
}

QPainterPath person2() {
    QPainterPath shape = circle(9, 8, 3.4);
    QPainterPath body;
    body.addEllipse(QPointF(9, 19.5), 6.6, 5);
    // Keeps the half of the ellipse above its centre line, giving shoulders with a flat base.
    shape = shape.united(body.intersected(roundedRect(1, 13, 17, 19.5, 0)));
    QPainterPath other = circle(16.5, 8.5, 2.8);
    QPainterPath otherBody;
    otherBody.addEllipse(QPointF(17.2, 19), 5, 4.4);
    other = other.united(otherBody.intersected(roundedRect(12, 14, 23, 19, 0)));
    // The second person stands behind: the body is cut back to about x 17, while the first one's
    // ends at 15.6, so a gap parts them.
    return shape.united(other.subtracted(circle(9, 8, 4.6)).subtracted(roundedRect(1, 12, 17.2, 20.5, 3)));
}

QPainterPath squares2Layers() {
    QPainterPath top(QPointF(12, 3.5));
    top.lineTo(20.5, 8);
    top.lineTo(12, 12.5);
    top.lineTo(3.5, 8);
    top.closeSubpath();
    QPainterPath lower(QPointF(3.5, 12.5));
    lower.lineTo(12, 17);
    lower.lineTo(20.5, 12.5);
    QPainterPath lowest(QPointF(3.5, 16.5));
    lowest.lineTo(12, 21);
    lowest.lineTo(20.5, 16.5);
    return stroked(top).united(stroked(lower)).united(stroked(lowest));
}

} // namespace

// Names are matched exactly, and an unmatched one yields an empty path, which Symbols::isKnown
// reads as having no drawing. A new symbol therefore needs a line here besides its builder.
QPainterPath outline(std::string_view symbol) {
    if (symbol == "questionmark.circle") return questionmarkCircle();
    if (symbol == "folder") return folder();
    if (symbol == "doc.on.clipboard") return docOnClipboard();
    if (symbol == "rectangle.portrait") return rectanglePortrait();
    if (symbol == "rectangle.portrait.rotate") return rectanglePortraitRotate();
    if (symbol == "rotate.right") return rotateRight();
    if (symbol == "rotate.left") return mirrored(rotateRight());
    if (symbol == "align.horizontal.left") return alignHorizontalLeft();
    if (symbol == "align.horizontal.center") return alignHorizontalCenter();
    if (symbol == "align.horizontal.right") return mirrored(alignHorizontalLeft());
    if (symbol == "trash") return trash();
    if (symbol == "xmark.circle.fill") return xmarkCircleFill();
    if (symbol == "square.stack") return squareStack();
    if (symbol == "macwindow") return macwindow();
    if (symbol == "network") return network();
    if (symbol == "person.2") return person2();
    if (symbol == "square.2.layers.3d") return squares2Layers();
    if (symbol == "text.alignleft") return textAlignLeft();
    if (symbol == "photo") return photo();
    if (symbol == "clock") return clock();
    if (symbol == "gearshape") return gearshape();
    if (symbol == "printer") return printer(false);
    if (symbol == "printer.fill") return printer(true);
    if (symbol == "laptopcomputer") return laptop();
    if (symbol == "eye") return eye();
    if (symbol == "tray.full") return trayFull();
    if (symbol == "cpu") return cpu();
    if (symbol == "chevron.up") return chevron(true);
    if (symbol == "chevron.down") return chevron(false);
    return {};
}

} // namespace quillop::SymbolDrawings
