#pragma once

// What the window tests share: a plain desktop to show what translucent windows leave clear, reading xwininfo's
// fields, and comparing a grab with the picture that should have reached the screen.

#include "support/FreePort.h"

#include <QHostAddress>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTcpServer>
#include <QWidget>

namespace quillop::test {

// The opaque pixels of `expected` that differ in `shown` at `at`, leaving out those in `skip` (in `expected`'s
// coordinates).
inline int differingOpaque(const QImage& shown, QPoint at, const QImage& expected, const QRect& skip = {}) {
    const QImage want = expected.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb w = want.pixel(x, y);
            if (qAlpha(w) != 255 || skip.contains(x, y)) continue;
            differing += (shown.pixel(at.x() + x, at.y() + y) & 0xffffff) != (w & 0xffffff);
        }
    return differing;
}

// xwininfo's value of a field, such as "Width" or "Override Redirect State".
inline QString windowField(const QString& info, const QString& name) {
    for (const QString& line : info.split('\n'))
        if (line.trimmed().startsWith(name + ":")) return line.section(':', 1).trimmed();
    return {};
}

// A pixel that shows black: what a translucent window's transparent pixels, and its shadows, show as on a display
// that no compositor blends. A print's ink is lighter.
inline bool isBlack(QRgb pixel) {
    return qRed(pixel) <= 8 && qGreen(pixel) <= 8 && qBlue(pixel) <= 8;
}

// The pixels of `shown` that show black where `composited`, the same scene on a compositing display, does not; or
// all that show black, without it.
inline int blackBeyond(const QImage& shown, const QImage& composited = {}) {
    if (shown.isNull() || (!composited.isNull() && composited.size() != shown.size())) return -1;
    int black = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            black += isBlack(shown.pixel(x, y)) && (composited.isNull() || !isBlack(composited.pixel(x, y)));
    return black;
}

// Whether a window's own pixels hold some that are neither clear nor opaque: it draws translucent, as it may for a
// compositor.
inline bool drawsTranslucent(const QImage& own) {
    const QImage argb = own.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (const int alpha = qAlpha(argb.pixel(x, y)); alpha > 0 && alpha < 255) return true;
    return false;
}

// A plain grey desktop under the windows, so that what they leave transparent shows.
class Desktop final : public QWidget {
public:
    static QColor colour() { return {96, 110, 124}; }
    Desktop() { setWindowFlag(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour()); }
};

// A screen grab with a translucent window's own pixels (grabbed with their alpha) laid over the plain desktop
// where the window stands: what a compositing desktop shows there.
inline QImage overDesktop(QImage screen, const QRect& where, const QImage& window) {
    screen = screen.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&screen);
    painter.fillRect(where, Desktop::colour());
    painter.drawImage(where.topLeft(), window);
    return screen;
}

} // namespace quillop::test
