#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/Rounding.h"
#include "Quillop/Throwaway/TossedBall.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace quillop {

namespace {

// A transparent picture in the bin's own coordinates (y upward), painted without smoothing: the bin is drawn
// pixel for pixel, then enlarged as whole blocks.
struct BinPicture {
    QImage image;
    BinPicture(int width, int height) : image(width, height, QImage::Format_ARGB32_Premultiplied) {
        if (image.isNull()) return;
        image.setColorSpace(QColorSpace(QColorSpace::SRgb));
        image.fill(Qt::transparent);
    }
    void paint(const std::function<void(QPainter&)>& draw) {
        if (image.isNull()) return;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(0, image.height());
        painter.scale(1, -1);
        draw(painter);
    }
};

// Each pixel as an n × n block for a backing scale that rounds to n ≥ 2; the picture itself otherwise.
QImage enlarged(const QImage& picture, double scale) {
    const int n = int(roundHalfAwayFromZero(scale));
    if (picture.isNull() || n < 2) return picture;
    const QImage blocks =
        picture.scaled(picture.width() * n, picture.height() * n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return blocks.isNull() ? picture : blocks;
}

} // namespace

std::pair<QImage, QImage> TossedBall::binImages(double top, double bottom, double height, double scale) {
    const int width = int(std::floor(top)) + 4;
    const int tall = int(std::floor(height)) + 2;
    const double m = width / 2.0;
    QPolygonF outline;
    outline << QPointF(m - bottom / 2, 0) << QPointF(m + bottom / 2, 0) << QPointF(m + top / 2, height)
            << QPointF(m - top / 2, height);

    BinPicture back(width, tall);
    back.paint([&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.76f, 0.75f, 0.73f));
        painter.drawPolygon(outline);
    });

    const QColor ink(PaperStrip::ink[0], PaperStrip::ink[1], PaperStrip::ink[2]);
    BinPicture front(width, tall);
    front.paint([&](QPainter& painter) {
        // Slats a pixel wide every 5 pixels, inside the outline: the ball shows through between them.
        painter.save();
        QPainterPath inside;
        inside.addPolygon(outline);
        inside.closeSubpath();
        painter.setClipPath(inside);
        for (int x = int(std::floor(std::fmod(m, 5.0))); x < width; x += 5)
            painter.fillRect(QRectF(x, 0, 1, height), ink);
        painter.restore();
        painter.setPen(QPen(ink, 2));
        painter.drawLine(QPointF(m - bottom / 2 + 1, 0), QPointF(m - top / 2 + 1, height));
        painter.drawLine(QPointF(m + bottom / 2 - 1, 0), QPointF(m + top / 2 - 1, height));
        painter.fillRect(QRectF(std::floor(m - top / 2 - 1), height - 3, std::ceil(top + 2), 3), ink);
        painter.fillRect(QRectF(std::floor(m - bottom / 2), 0, std::ceil(bottom), 3), ink);
    });
    return {enlarged(back.image, scale), enlarged(front.image, scale)};
}

} // namespace quillop
