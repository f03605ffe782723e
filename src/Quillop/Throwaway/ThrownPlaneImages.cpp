#include "Quillop/Throwaway/ThrownPlane.h"

#include <QColorSpace>
#include <QPainter>

namespace quillop {

namespace {

// The picture drawn into a context of its size, then the whole context filled with `colour` in `mode`.
QImage overlaid(const QImage& picture, QPainter::CompositionMode mode, const QColor& colour) {
    if (picture.isNull()) return {};
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QRect(QPoint(0, 0), picture.size()), picture);
    painter.setCompositionMode(mode);
    painter.fillRect(image.rect(), colour);
    painter.end();
    return image;
}

} // namespace

QImage ThrownPlane::backImage(const QImage& picture) {
    return overlaid(picture, QPainter::CompositionMode_SourceAtop, QColor::fromRgbF(0.93f, 0.925f, 0.9f, 0.85f));
}

QImage ThrownPlane::shadeImage(const QImage& picture) {
    return overlaid(picture, QPainter::CompositionMode_SourceIn, Qt::black);
}

} // namespace quillop
