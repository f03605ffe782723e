#include "Quillop/Throwaway/FacetsLayer.h"

#include "Quillop/Layers/LayerDrawing.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/ShapeLayer.h"
#include "Quillop/Throwaway/FacetPixels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillop {

namespace {

QRectF boundsOf(const LayerValues& v) {
    return QRectF(v.bounds.x, v.bounds.y, v.bounds.width, v.bounds.height);
}

// The facet's outline in the group's coordinates: its mask, else its bounds.
QPolygonF outlineOf(const LayerValues& group) {
    if (!group.mask) return QPolygonF(boundsOf(group));
    QPolygonF outline = group.mask->toFillPolygon();
    if (outline.size() > 1 && outline.front() == outline.back()) outline.removeLast();
    return outline;
}

// The straight lines of a path, each from a point it moves or draws to, to the next one it draws to.
std::vector<QLineF> linesOf(const QPainterPath& path) {
    std::vector<QLineF> lines;
    QPointF from;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF to(e.x, e.y);
        if (e.type == QPainterPath::LineToElement) lines.emplace_back(from, to);
        from = to;
    }
    return lines;
}

// Target pixels to one picture pixel about a point of the picture.
double pixelsPerPixel(const QTransform& pictureToTarget, QPointF at) {
    const QPointF o = pictureToTarget.map(at);
    const QPointF x = pictureToTarget.map(at + QPointF(1, 0)) - o;
    const QPointF y = pictureToTarget.map(at + QPointF(0, 1)) - o;
    return std::sqrt(std::abs(x.x() * y.y() - x.y() * y.x()));
}

// The facet of one group as the device's pixels see it, or nothing when it shows nothing; `reach` grows by the
// box around its outline.
std::optional<ProjectedFacet> project(const Layer& group, const QTransform& toDevice, QRectF& reach) {
    const LayerValues g = group.presentation();
    const auto& parts = group.sublayers();
    if (g.hidden || g.opacity <= 0 || parts.empty()) return std::nullopt;
    const QTransform groupToTarget = toSuperlayer(g) * toDevice;
    if (!LayerPainter::inFront(g, groupToTarget)) return std::nullopt;

    ProjectedFacet facet;
    facet.outline = groupToTarget.map(outlineOf(g));
    if (facet.outline.size() < 3) return std::nullopt;

    // Picture pixels to the group: stretched over the picture layer's bounds, first row at the top.
    const LayerValues picture = parts[0]->presentation();
    const QRectF rect = boundsOf(picture);
    const QImage& contents = picture.contents;
    if (contents.isNull() || rect.isEmpty()) return std::nullopt;
    const QTransform pictureToGroup =
        QTransform::fromScale(rect.width() / contents.width(), rect.height() / contents.height()) * uprightIn(rect) *
        toSuperlayer(picture);
    bool invertible = false;
    facet.toPicture = (pictureToGroup * groupToTarget).inverted(&invertible);
    if (!invertible) return std::nullopt;
    if (!picture.hidden && picture.opacity > 0) facet.picture = contents;

    if (parts.size() > 1) {
        const LayerValues shade = parts[1]->presentation();
        if (!shade.hidden && !shade.contents.isNull()) facet.shade = std::clamp(shade.opacity, 0.0, 1.0);
    }
    if (parts.size() > 2)
        if (const auto* edges = dynamic_cast<const ShapeLayer*>(parts[2].get())) {
            const LayerValues e = edges->presentation();
            if (!e.hidden && e.opacity > 0 && edges->strokeColor() && edges->lineWidth() > 0) {
                const QTransform toPicture = toSuperlayer(e) * pictureToGroup.inverted();
                for (const QLineF& line : linesOf(edges->path())) facet.lines.push_back(toPicture.map(line));
                facet.lineReach = edges->lineWidth() / 2 * contents.width() / rect.width();
                facet.lineColour = *edges->strokeColor();
                facet.lineColour.setAlphaF(float(facet.lineColour.alphaF() * std::min(1.0, e.opacity)));
            }
        }
    const QRectF box = facet.outline.boundingRect();
    facet.pixelsPerPixel = pixelsPerPixel((pictureToGroup * groupToTarget), facet.toPicture.map(box.center()));
    reach |= box;
    return facet;
}

} // namespace

std::shared_ptr<FacetsLayer> FacetsLayer::make() {
    return std::shared_ptr<FacetsLayer>(new FacetsLayer());
}

FacetsLayer::FacetsLayer() : workers_(std::make_unique<RowWorkers>()) {}

void FacetsLayer::prepare(std::size_t pixels, double share) {
    const auto due = std::size_t(double(pixels) * std::clamp(share, 0.0, 1.0));
    // Reserving takes address space only; the zeros written into it a slice at a time take the memory.
    if (buffer_.capacity() < pixels) buffer_.reserve(pixels);
    if (due > buffer_.size()) buffer_.resize(due);
}

void FacetsLayer::drawSublayers(QPainter& painter, const QRectF& area, double devicePixels) const {
    const QTransform toDevice = painter.transform() * QTransform::fromScale(devicePixels, devicePixels);
    const QRect painted = QRectF(area.topLeft() * devicePixels, area.size() * devicePixels).toAlignedRect();
    // Worked out on the device's own pixels first, to find the part that they cover; then moved into it.
    std::vector<ProjectedFacet> facets;
    QRectF reach;
    for (const Layer* group : LayerPainter::drawingOrder(*this))
        if (std::optional<ProjectedFacet> facet = project(*group, toDevice, reach)) facets.push_back(std::move(*facet));
    const QRect pixels = reach.toAlignedRect().adjusted(-1, -1, 1, 1) & painted;
    if (facets.empty() || pixels.isEmpty()) return;
    const QTransform shift = QTransform::fromTranslate(pixels.x(), pixels.y());
    std::reverse(facets.begin(), facets.end());
    for (ProjectedFacet& f : facets) {
        f.outline.translate(-pixels.x(), -pixels.y());
        f.toPicture = shift * f.toPicture;
    }

    const std::size_t count = std::size_t(pixels.width()) * std::size_t(pixels.height());
    if (buffer_.size() < count) buffer_.resize(count);
    std::fill(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(count), 0u);
    const FacetTarget target{buffer_.data(), pixels.width(), pixels.height(), std::size_t(pixels.width())};
    workers_->run(0, pixels.height(), [&](int first, int end) { drawFacetsBehind(facets, target, first, end); });

    QImage image(reinterpret_cast<const uchar*>(buffer_.data()), pixels.width(), pixels.height(), pixels.width() * 4,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixels);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(pixels.x() / devicePixels, pixels.y() / devicePixels), image);
    painter.restore();
}

} // namespace quillop
