#include "Quillop/Layers/LayerShadow.h"

#include "PrintRendering/PaperModels/AlphaBlur.h"
#include "Quillop/Layers/LayerCache.h"
#include "Quillop/Layers/LayerDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

// The largest shadow picture of a shape other than a rectangle, in pixels: beyond it the picture is made at
// a coarser scale and stretched.
constexpr double maxShadowPixels = 4e6;

// The blur's standard deviation is half the shadow radius; beyond 64 pixels a shadow is a haze anyway, and the
// pieces that make it stay small.
double sigmaIn(double radius, double pixelsPerPoint) {
    return std::min(64.0, std::max(0.0, radius) / 2 * pixelsPerPoint);
}

// The rectangle that casts the shadow, when the casting shape is one.
std::optional<QRectF> castingRectangle(const LayerValues& v) {
    if (v.shadowPath) {
        const QRectF box = v.shadowPath->boundingRect();
        QPainterPath rectangle;
        rectangle.addRect(box);
        if (rectangle == *v.shadowPath) return box;
        return std::nullopt;
    }
    if (v.contents.isNull() && v.backgroundColor && v.backgroundColor->alpha() == 255 && v.cornerRadius <= 0)
        return QRectF(v.bounds.x, v.bounds.y, v.bounds.width, v.bounds.height);
    return std::nullopt;
}

QRectF castingBox(const LayerValues& v) {
    return v.shadowPath ? v.shadowPath->boundingRect()
                        : QRectF(v.bounds.x, v.bounds.y, v.bounds.width, v.bounds.height);
}

// The mask's pixels in the colour, premultiplied.
QImage tinted(const AlphaMask& mask, int x, int y, int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const int alpha = qAlpha(colour);
    for (int row = 0; row < height; ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < width; ++column) {
            const int a = (mask.at(x + column, y + row) * alpha + 127) / 255;
            line[column] = qRgba(qRed(colour) * a / 255, qGreen(colour) * a / 255, qBlue(colour) * a / 255, a);
        }
    }
    return image;
}

// The corner and edge pieces of a blurred rectangle: blur a rectangle 2r + 2 pixels across, with r pixels
// around it, and keep a quarter and the middle row and column.
void makeRectanglePieces(ShadowCache& cache, double sigma, QRgb colour) {
    const int r = blurReach(sigma);
    const int side = 4 * r + 2;
    AlphaMask mask(side, side);
    for (int y = r; y < 3 * r + 2; ++y)
        for (int x = r; x < 3 * r + 2; ++x) mask.at(x, y) = 255;
    blur(mask, sigma);
    cache.reach = r;
    cache.corner = tinted(mask, 0, 0, 2 * r + 1, 2 * r + 1, colour);
    cache.acrossRow = tinted(mask, 2 * r + 1, 0, 1, 2 * r + 1, colour);
    cache.acrossColumn = tinted(mask, 0, 2 * r + 1, 2 * r + 1, 1, colour);
}

// Draws a piece upright over `target`, or mirrored so that its first column (row) is at the right (bottom).
void drawPiece(QPainter& painter, const QImage& piece, const QRectF& target, bool mirrorX, bool mirrorY,
               const QTransform& toView) {
    if (target.width() <= 0 || target.height() <= 0) return;
    QTransform flip;
    if (mirrorX) flip *= QTransform(-1, 0, 0, 1, target.width(), 0);
    if (mirrorY) flip *= QTransform(1, 0, 0, -1, 0, target.height());
    painter.setTransform(flip * uprightIn(target) * toView);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), piece);
}

void paintRectangle(QPainter& painter, const QRectF& rect, const QTransform& toView, double k,
                    const ShadowCache& cache) {
    const double out = cache.reach / k;
    const double in = (cache.reach + 1) / k;
    const double piece = (2 * cache.reach + 1) / k;
    const double left = rect.left() - out;
    const double right = rect.right() - in;
    const double bottom = rect.top() - out; // QRectF's top is the smaller y: the bottom in y-upward layers
    const double top = rect.bottom() - in;
    const double innerWidth = rect.width() - 2 * in;
    const double innerHeight = rect.height() - 2 * in;

    // Each piece pixel falls on one device pixel: no smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    drawPiece(painter, cache.corner, QRectF(left, top, piece, piece), false, false, toView);
    drawPiece(painter, cache.corner, QRectF(right, top, piece, piece), true, false, toView);
    drawPiece(painter, cache.corner, QRectF(left, bottom, piece, piece), false, true, toView);
    drawPiece(painter, cache.corner, QRectF(right, bottom, piece, piece), true, true, toView);
    drawPiece(painter, cache.acrossRow, QRectF(rect.left() + in, top, innerWidth, piece), false, false, toView);
    drawPiece(painter, cache.acrossRow, QRectF(rect.left() + in, bottom, innerWidth, piece), false, true, toView);
    drawPiece(painter, cache.acrossColumn, QRectF(left, rect.top() + in, piece, innerHeight), false, false, toView);
    drawPiece(painter, cache.acrossColumn, QRectF(right, rect.top() + in, piece, innerHeight), true, false, toView);
    painter.setTransform(toView);
    painter.fillRect(QRectF(rect.left() + in, rect.top() + in, innerWidth, innerHeight),
                     QColor::fromRgba(cache.colour));
}

// The blurred shadow of any shape: what casts it drawn in black, blurred, tinted.
void makePicture(ShadowCache& cache, const LayerValues& v, double k, double sigma) {
    const int r = blurReach(sigma);
    const QRectF box = castingBox(v);
    const int width = int(std::ceil(box.width() * k)) + 2 * (r + 1);
    const int height = int(std::ceil(box.height() * k)) + 2 * (r + 1);
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Layer points to mask pixels, y turned downward, with r + 1 pixels of room around the shape.
        painter.setTransform(QTransform(k, 0, 0, -k, (r + 1) - box.x() * k, height - (r + 1) + box.y() * k));
        if (v.shadowPath) {
            painter.fillPath(*v.shadowPath, Qt::black);
        } else {
            const QRectF bounds(v.bounds.x, v.bounds.y, v.bounds.width, v.bounds.height);
            if (v.backgroundColor) {
                QPainterPath shape;
                shape.addRoundedRect(bounds, v.cornerRadius, v.cornerRadius);
                painter.fillPath(shape, QColor(0, 0, 0, v.backgroundColor->alpha()));
            }
            if (!v.contents.isNull()) {
                painter.setTransform(uprightIn(bounds) * painter.transform());
                painter.drawImage(QRectF(0, 0, bounds.width(), bounds.height()), v.contents);
            }
        }
    }
    AlphaMask alpha(width, height);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x) alpha.at(x, y) = std::uint8_t(qAlpha(line[x]));
    }
    blur(alpha, sigma);
    cache.picture = tinted(alpha, 0, 0, width, height, cache.colour);
    cache.box = QRectF(box.x() - (r + 1) / k, box.y() - (r + 1) / k, width / k, height / k);
    cache.shape = v.shadowPath.value_or(QPainterPath());
    cache.contentsKey = v.shadowPath ? 0 : v.contents.cacheKey();
    cache.background = v.shadowPath ? std::nullopt : v.backgroundColor;
    cache.cornerRadius = v.cornerRadius;
    cache.size = QSizeF(v.bounds.width, v.bounds.height);
}

bool pictureIsCurrent(const ShadowCache& cache, const LayerValues& v) {
    if (cache.picture.isNull()) return false;
    if (v.shadowPath) return cache.contentsKey == 0 && !cache.background && cache.shape == *v.shadowPath;
    return cache.shape.isEmpty() && cache.contentsKey == v.contents.cacheKey() &&
           cache.background == v.backgroundColor && cache.cornerRadius == v.cornerRadius &&
           cache.size == QSizeF(v.bounds.width, v.bounds.height);
}

} // namespace

bool castsShadow(const LayerValues& v) {
    if (v.shadowOpacity <= 0 || v.shadowColor.alpha() == 0) return false;
    if (v.shadowPath) return !v.shadowPath->isEmpty();
    return v.bounds.width > 0 && v.bounds.height > 0 && (v.backgroundColor || !v.contents.isNull());
}

QRectF shadowArea(const LayerValues& v) {
    if (!castsShadow(v)) return {};
    // Three deviations hold all but a trace of a Gaussian; one point more for the box blur's rounding.
    const double spread = 1.5 * std::max(0.0, v.shadowRadius) + 1;
    return castingBox(v).translated(v.shadowOffset.x, v.shadowOffset.y).adjusted(-spread, -spread, spread, spread);
}

void paintShadow(QPainter& painter, const LayerValues& v, const QTransform& toView, double devicePixels,
                 ShadowCache& cache) {
    if (!castsShadow(v)) return;
    const double k = std::max(pixelsPerUnit(toView, devicePixels), 0.25);
    const QRgb colour = v.shadowColor.rgba();
    if (cache.pixelsPerPoint != k || cache.radius != v.shadowRadius || cache.colour != colour) {
        cache = ShadowCache{};
        cache.pixelsPerPoint = k;
        cache.radius = v.shadowRadius;
        cache.colour = colour;
    }
    const QTransform moved = QTransform::fromTranslate(v.shadowOffset.x, v.shadowOffset.y) * toView;
    const std::optional<QRectF> rectangle = castingRectangle(v);
    const double sigma = sigmaIn(v.shadowRadius, k);
    const double smallest = 2.0 * (blurReach(sigma) + 1) / k;
    if (rectangle && rectangle->width() >= smallest && rectangle->height() >= smallest) {
        if (cache.corner.isNull()) makeRectanglePieces(cache, sigma, colour);
        paintRectangle(painter, *rectangle, moved, k, cache);
        return;
    }
    if (!pictureIsCurrent(cache, v)) {
        // Very large shapes blur at a coarser scale; their shadow is soft anyway.
        const QRectF box = castingBox(v);
        const double pixels = (box.width() * k + 4 * sigma) * (box.height() * k + 4 * sigma);
        const double coarse = pixels > maxShadowPixels ? std::sqrt(maxShadowPixels / pixels) : 1;
        makePicture(cache, v, k * coarse, sigma * coarse);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(uprightIn(cache.box) * moved);
    painter.drawImage(QRectF(0, 0, cache.box.width(), cache.box.height()), cache.picture);
}

} // namespace quillop
