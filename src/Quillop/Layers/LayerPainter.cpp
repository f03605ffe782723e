/*
 * Draws a layer tree from the root down, where a layer's map to the view is its map to its
 * superlayer followed by the superlayer's own map. paintLayer decides whether a layer goes
 * straight onto the target or through a group picture, paintBody draws it from the shadow up to
 * the sublayers, and the two call each other down the tree. Painter, scale and area travel
 * together in a Target. The same values and maps yield the areas by which drawing outside the
 * painted part is skipped.
 */
#include "Quillop/Layers/LayerPainter.h"

#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerCache.h"
#include "Quillop/Layers/LayerDrawing.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerShadow.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillop::LayerPainter {

namespace {

// `area` is in the painter's points with no transform set, the space that `toView` maps lead to; a
// group picture's target needs its area shifted by the same origin as its maps.
struct Target {
    QPainter& painter;
    double devicePixels;
    QRectF area;
    bool shadows;
};

QRectF boundsOf(const LayerValues& v) {
    return QRectF(v.bounds.x, v.bounds.y, v.bounds.width, v.bounds.height);
}

bool shows(const LayerValues& v) {
    return !v.hidden && v.opacity > 0;
}

bool drawsItself(const Layer& layer, const LayerValues& v) {
    return v.backgroundColor || !v.contents.isNull() || !v.fadingFrom.isNull() || !layer.ownDrawingArea().isEmpty() ||
           castsShadow(v);
}

QPainterPath boundsShape(const LayerValues& v) {
    QPainterPath shape;
    if (v.cornerRadius > 0)
        shape.addRoundedRect(boundsOf(v), v.cornerRadius, v.cornerRadius);
    else
        shape.addRect(boundsOf(v));
    return shape;
}

// The part of the view that a layer and its sublayers cover.
QRectF subtreeArea(const Layer& layer, const LayerValues& v, const QTransform& toView) {
    QRectF below;
    for (const Layer* sublayer : drawingOrder(layer)) {
        const LayerValues sv = sublayer->presentation();
        if (!shows(sv)) continue;
        const QTransform map = toSuperlayer(sv) * toView;
        if (inFront(sv, map)) below |= subtreeArea(*sublayer, sv, map);
    }
    // Clipping to the bounds holds back the sublayers only; the layer's own shadow may still reach
    // outside, so its area joins afterwards. The mask cuts both.
    if (v.masksToBounds) below &= toView.mapRect(boundsOf(v));
    QRectF area = ownArea(layer, v, toView) | below;
    if (v.mask) area &= toView.mapRect(v.mask->boundingRect());
    return area;
}

// Draws a picture over the bounds with the filter its scale calls for; an upright layer reads only the part
// of the picture that falls inside the area being painted.
void drawPicture(Target& target, const QImage& picture, const LayerValues& v, const QTransform& toView,
                 double opacity) {
    const QRectF rect = boundsOf(v);
    if (picture.isNull() || rect.isEmpty() || opacity <= 0) return;
    QPainter& painter = target.painter;
    const QTransform map = uprightIn(rect) * toView;
    // Points per picture pixel, averaged over both directions: 200 × 100 pixels over 100 × 50
    // points give 0.5, and at 2 device pixels a point that makes 1, not enlarged. The 1e-9 keeps
    // rounding from choosing the magnification filter there.
    const double stretch = std::sqrt(rect.width() / picture.width() * rect.height() / picture.height());
    const double pixelsPerPixel = pixelsPerUnit(map, target.devicePixels) * stretch;
    const LayerFilter filter = pixelsPerPixel > 1 + 1e-9 ? v.magnificationFilter : v.minificationFilter;
    const bool smooth = filter == LayerFilter::linear;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setRenderHint(QPainter::Antialiasing, v.allowsEdgeAntialiasing && !isUpright(map));
    painter.setOpacity(opacity);
    painter.setTransform(map);
    const QRectF whole(0, 0, rect.width(), rect.height());
    if (!isUpright(map)) {
        painter.drawImage(whole, picture);
        return;
    }
    const QRectF visible = map.mapRect(whole) & target.area;
    if (visible.isEmpty()) return;
    const QRectF inRect = map.inverted().mapRect(visible) & whole;
    const double sx = picture.width() / rect.width();
    const double sy = picture.height() / rect.height();
    // Whole source pixels, and one more around them where linear filtering reads neighbours.
    const int margin = smooth ? 1 : 0;
    // The target rectangle is worked out from these whole pixels, not from `visible`, so a partial
    // repaint keeps the full picture's scale and position. With 2 pixels a point, visible points
    // 10.3 to 20 give pixels 20 to 40, widened for linear filtering to 19 to 41 and drawn at
    // points 9.5 to 20.5.
    const int left = std::max(0, int(std::floor(inRect.left() * sx)) - margin);
    const int top = std::max(0, int(std::floor(inRect.top() * sy)) - margin);
    const int right = std::min(picture.width(), int(std::ceil(inRect.right() * sx)) + margin);
    const int bottom = std::min(picture.height(), int(std::ceil(inRect.bottom() * sy)) + margin);
    if (right <= left || bottom <= top) return;
    const QRectF source(left, top, right - left, bottom - top);
    painter.drawImage(QRectF(left / sx, top / sy, (right - left) / sx, (bottom - top) / sy), picture, source);
}

void paintLayer(Target& target, const Layer& layer, const QTransform& toSuper, double opacity);

// The layer's own drawing and its sublayers, at an opacity already multiplied out.
void paintBody(Target& target, const Layer& layer, const LayerValues& v, const QTransform& toView, double opacity) {
    QPainter& painter = target.painter;
    painter.save();
    if (v.mask) {
        painter.setTransform(toView);
        // The clip keeps its place when later steps change the transform, so it holds for shadow,
        // own drawing and sublayers until restore().
        painter.setClipPath(*v.mask, Qt::IntersectClip);
    }
    // Only the layer's own drawing is skipped here; sublayers can lie outside it and are tested on
    // their own.
    if (drawsItself(layer, v) && ownArea(layer, v, toView).intersects(target.area)) {
        if (target.shadows) {
            painter.setOpacity(opacity * v.shadowOpacity);
            paintShadow(painter, v, toView, target.devicePixels, layer.cache().shadow);
        }
        // The shadow step can leave another opacity and transform on the painter, so both are set
        // again.
        painter.setOpacity(opacity);
        painter.setTransform(toView);
        if (v.backgroundColor) {
            const bool rounded = v.cornerRadius > 0;
            painter.setRenderHint(QPainter::Antialiasing, rounded || (v.allowsEdgeAntialiasing && !isUpright(toView)));
            painter.fillPath(boundsShape(v), *v.backgroundColor);
        }
        // At opacity 0.8 and progress 0.25 the old picture is drawn at 0.6 and the new one over it
        // at 0.2; from progress 1 on, only the new one is drawn.
        if (!v.fadingFrom.isNull() && v.fadeProgress < 1) {
            drawPicture(target, v.fadingFrom, v, toView, opacity * (1 - v.fadeProgress));
            drawPicture(target, v.contents, v, toView, opacity * v.fadeProgress);
        } else {
            drawPicture(target, v.contents, v, toView, opacity);
        }
        painter.setOpacity(opacity);
        painter.setTransform(toView);
        layer.drawOwn(painter);
    }
    if (!layer.sublayers().empty()) {
        bool visible = true;
        if (v.masksToBounds) {
            visible = toView.mapRect(boundsOf(v)).intersects(target.area);
            painter.setTransform(toView);
            // Set after the layer's own drawing, so that a shadow outside the bounds is not cut;
            // it narrows a mask's clip rather than replacing it.
            painter.setClipPath(boundsShape(v), Qt::IntersectClip);
        }
        if (visible && layer.drawsSublayers()) {
            painter.setOpacity(opacity);
            painter.setTransform(toView);
            layer.drawSublayers(painter, target.area, target.devicePixels);
        } else if (visible) {
            for (const Layer* sublayer : drawingOrder(layer)) paintLayer(target, *sublayer, toView, opacity);
        }
    }
    painter.restore();
}

// A layer that is not opaque and has sublayers is drawn as one picture first, so that its sublayers do not
// show through each other.
void paintLayer(Target& target, const Layer& layer, const QTransform& toSuper, double opacity) {
    const LayerValues v = layer.presentation();
    if (!shows(v)) return;
    const QTransform toView = toSuperlayer(v) * toSuper;
    if (!inFront(v, toView)) return;
    if (v.opacity >= 1 || layer.sublayers().empty()) {
        paintBody(target, layer, v, toView, opacity * v.opacity);
        return;
    }
    const QRectF covered = subtreeArea(layer, v, toView) & target.area;
    if (covered.isEmpty()) return;
    const double scale = target.devicePixels;
    // Rounded outward to whole device pixels, so that the group's pixels fall on the device's: at
    // scale 2, points 10.3 to 15.3 are pixels 20.6 to 30.6, taken as 20 to 31, with the origin at
    // point 10.
    const QRect pixels = QRectF(covered.topLeft() * scale, covered.size() * scale).toAlignedRect();
    const QPointF origin = QPointF(pixels.topLeft()) / scale;
    QImage group(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    group.setDevicePixelRatio(scale);
    group.fill(Qt::transparent);
    {
        // The inner scope ends this painter before `group` is drawn. The body is painted at
        // opacity 1, because the layer's opacity is applied once, to the finished picture.
        QPainter groupPainter(&group);
        Target inGroup{groupPainter, scale, covered.translated(-origin), target.shadows};
        paintBody(inGroup, layer, v, toView * QTransform::fromTranslate(-origin.x(), -origin.y()), 1);
    }
    QPainter& painter = target.painter;
    painter.save();
    painter.resetTransform();
    painter.setOpacity(opacity * v.opacity);
    painter.drawImage(origin, group);
    painter.restore();
}

} // namespace

std::vector<const Layer*> drawingOrder(const Layer& layer) {
    std::vector<const Layer*> order;
    order.reserve(layer.sublayers().size());
    for (const auto& sublayer : layer.sublayers()) order.push_back(sublayer.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
    return order;
}

QTransform viewFlip(double height) {
    return QTransform(1, 0, 0, -1, 0, height);
}

bool inFront(const LayerValues& v, const QTransform& toView) {
    if (toView.type() != QTransform::TxProject) return true;
    const QRectF b = boundsOf(v);
    // The sum is the w that a projective map divides by. It is linear, so when it is positive at
    // the four corners it is positive all over the bounds. Under perspective(500), a corner turned
    // to z = 500 has w = 1 - 500 / 500 = 0: it is level with the eye, and the layer is not drawn.
    for (const QPointF& p : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()})
        if (toView.m13() * p.x() + toView.m23() * p.y() + toView.m33() <= 1e-6) return false;
    return true;
}

QRectF ownArea(const Layer& layer, const LayerValues& v, const QTransform& toView) {
    if (!drawsItself(layer, v)) return {};
    return toView.mapRect(boundsOf(v) | layer.ownDrawingArea() | shadowArea(v));
}

QRegion ownRegion(const Layer& layer, const LayerValues& v, const QTransform& toView) {
    if (!drawsItself(layer, v)) return {};
    const QRectF own = boundsOf(v) | layer.ownDrawingArea() | shadowArea(v);
    if (isUpright(toView) || own.isEmpty()) return QRegion(toView.mapRect(own).toAlignedRect());
    // The four corners span a convex shape on the view (they are all in front of the eye). Each band takes the
    // shape's reach across between its top and bottom, and the point that smoothing may touch on either side.
    const QPolygonF shape = toView.map(QPolygonF(own));
    const QRectF box = shape.boundingRect();
    constexpr int band = 8;
    const int top = int(std::floor(box.top())) - 1;
    const int bottom = int(std::ceil(box.bottom())) + 1;
    std::vector<QRect> bands;
    bands.reserve(std::size_t((bottom - top) / band + 1));
    for (int y0 = top; y0 < bottom; y0 += band) {
        const double low = y0;
        const double high = std::min(bottom, y0 + band);
        double left = INFINITY;
        double right = -INFINITY;
        // A rectangle's polygon repeats its first corner at the end, so the last edge has no
        // length and only adds that corner again.
        for (qsizetype i = 0; i < shape.size(); ++i) {
            QPointF p = shape[i];
            QPointF q = shape[(i + 1) % shape.size()];
            if (p.y() > q.y()) std::swap(p, q);
            if (q.y() < low || p.y() > high) continue;
            // The edge's part within the band.
            const double dy = q.y() - p.y();
            // A level edge gives only one of its ends; the edges that meet it supply the other.
            const auto at = [&](double y) { return dy > 0 ? p.x() + (q.x() - p.x()) * (y - p.y()) / dy : p.x(); };
            const double a = at(std::max(low, p.y()));
            const double b = at(std::min(high, q.y()));
            left = std::min({left, a, b});
            right = std::max({right, a, b});
        }
        // No edge reaches this band, as when it holds only padding: a shape from y = 0.5 to 14.5
        // has top -1 and bottom 16, so its last band is 15 to 16.
        if (left > right) continue;
        const int x0 = int(std::floor(left)) - 1;
        const int x1 = int(std::ceil(right)) + 1;
        // A band as wide as the one above it joins it: a region keeps no two such rectangles apart.
        if (!bands.empty() && bands.back().left() == x0 && bands.back().right() == x1 - 1 &&
            bands.back().bottom() == y0 - 1)
            bands.back().setBottom(int(high) - 1);
        else
            bands.emplace_back(x0, y0, x1 - x0, int(high) - y0);
    }
    QRegion region;
    // setRects needs sorted rectangles that do not overlap, which one rectangle a band, from the
    // top down, provides.
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

// The painter must be active, since its device gives the scale. Layers set their transforms
// outright, so one that the caller had set is replaced, not combined.
void paint(QPainter& painter, const Layer& root, double height, const QRectF& area, bool shadows) {
    Target target{painter, painter.device()->devicePixelRatioF(), area, shadows};
    paintLayer(target, root, viewFlip(height), 1);
}

// Part pixels round up: 5 points at scale 1.5 make 8 pixels.
QImage render(const Layer& root, int width, int height, double scale) {
    QImage image(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, root, height, QRectF(0, 0, width, height));
    return image;
}

} // namespace quillop::LayerPainter
