#include "Quillop/Throwaway/ThrownPlane.h"

#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/ShapeLayer.h"

#include <QColorSpace>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

// The facet's outline with every corner 0.4 points further from its centre: neighbouring facets overlap a
// little, so that no hairline of the canvas shows between them.
QPainterPath maskOf(const PaperPlane::Facet& facet) {
    const Vec2 c = centroid(facet);
    QPainterPath path;
    for (std::size_t i = 0; i < facet.corners.size(); ++i) {
        Vec2 p = facet.corners[i];
        const Vec2 out = p - c;
        if (length(out) > 0) p += unit(out) * 0.4;
        if (i == 0)
            path.moveTo(p.x, p.y);
        else
            path.lineTo(p.x, p.y);
    }
    path.closeSubpath();
    return path;
}

// The pixels of a picture shown over a sheet `size` points large that lie under a rectangle of the sheet,
// widened by two pixels and cut to the picture: a pixel rectangle, and the sheet rectangle it covers exactly.
std::pair<QRect, CanvasRect> pictureUnder(const QRectF& area, QSize pixels, double width, double height) {
    const double sx = pixels.width() / width;
    const double sy = pixels.height() / height;
    // Rows run down from the sheet's top.
    const int left = std::max(0, int(std::floor(area.left() * sx)) - 2);
    const int right = std::min(pixels.width(), int(std::ceil(area.right() * sx)) + 2);
    const int top = std::max(0, int(std::floor((height - area.bottom()) * sy)) - 2);
    const int bottom = std::min(pixels.height(), int(std::ceil((height - area.top()) * sy)) + 2);
    const QRect rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    return {rect, CanvasRect{left / sx, height - bottom / sy, rect.width() / sx, rect.height() / sy}};
}

// A part of an image over its pixels, without a copy: the part keeps the image alive.
QImage partOf(const QImage& image, const QRect& rect) {
    if (image.isNull() || rect.isEmpty()) return {};
    auto* kept = new QImage(image);
    QImage part(
        kept->constBits() + rect.y() * kept->bytesPerLine() + rect.x() * 4, rect.width(), rect.height(),
        kept->bytesPerLine(), kept->format(), [](void* info) { delete static_cast<QImage*>(info); }, kept);
    part.setColorSpace(image.colorSpace());
    return part;
}

std::shared_ptr<Layer> sheetLayer(Layer& group, const CanvasRect& sheet) {
    std::shared_ptr<Layer> layer = Layer::make();
    layer->setFrame(sheet);
    group.addSublayer(layer);
    return layer;
}

} // namespace

Vec3 ThrownPlane::light() {
    static const Vec3 direction = unit(Vec3{-0.3, 0.6, 1.0});
    return direction;
}

std::unique_ptr<ThrownPlane> ThrownPlane::start(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture,
                                                CanvasRect frame, Vec2 thrownFrom, double scale, bool stub,
                                                std::function<void()> done, RandomSource& random) {
    if (!picture || picture->width() <= 0 || picture->height() <= 0 || !(frame.width > 0) || !(frame.height > 0))
        return nullptr;
    // Drawn straight onto the screen's pixels: no conversion at each frame.
    const QImage front = toImage(*picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (front.isNull()) return nullptr;
    std::unique_ptr<ThrownPlane> plane(
        new ThrownPlane(canvas, front, frame, thrownFrom, scale, stub, std::move(done), random));
    plane->startLink();
    return plane;
}

ThrownPlane::ThrownPlane(LayerView* canvas, const QImage& picture, CanvasRect frame, Vec2 thrownFrom, double scale,
                         bool stub, std::function<void()> done, RandomSource& random)
    : DisplayDriver(canvas, picture, stub, frame, scale, std::move(done)),
      plane_(letGo().frame().width, letGo().frame().height, std::nullopt, random),
      pilot_(plane_, {plane_.middle().x + letGo().frame().minX(), plane_.middle().y + letGo().frame().minY()},
             thrownFrom, canvasLayer()->bounds(), random),
      facetsLayer_(FacetsLayer::make()), front_(picture), back_(backImage(picture)) {
    const QImage shade = shadeImage(picture);
    QColor edge(PaperStrip::ink[0], PaperStrip::ink[1], PaperStrip::ink[2]);
    edge.setAlphaF(0.2f);
    const CanvasRect sheet{0, 0, frame.width, frame.height};
    // The facets lie in the canvas's own coordinates, above the let-go sheet.
    const CanvasRect whole = canvasLayer()->bounds();
    facetsLayer_->setBounds(whole);
    facetsLayer_->setAnchorPoint({0, 0});
    facetsLayer_->setPosition({whole.x, whole.y});
    canvasLayer()->addSublayer(facetsLayer_);
    for (const PaperPlane::Facet& facet : plane_.facets()) {
        Facet f;
        f.layer = Layer::make();
        f.layer->setAnchorPoint({0, 0});
        f.layer->setBounds(sheet);
        f.layer->setPosition({0, 0});
        f.layer->setHidden(true);
        const QPainterPath mask = maskOf(facet);
        f.layer->setMask(mask);

        const auto [pixels, part] = pictureUnder(mask.boundingRect(), front_.size(), frame.width, frame.height);
        f.front = partOf(front_, pixels);
        f.back = partOf(back_, pixels);
        f.part = part;
        f.picture = sheetLayer(*f.layer, part);
        f.picture->setContents(f.front);
        f.picture->setMagnificationFilter(LayerFilter::linear);
        f.picture->setMinificationFilter(LayerFilter::linear);
        f.picture->setContentsScale(scale);

        f.shade = sheetLayer(*f.layer, part);
        f.shade->setContents(partOf(shade, pixels));
        f.shade->setContentsScale(scale);
        f.shade->setOpacity(0);

        if (!facet.edges.empty()) {
            std::shared_ptr<ShapeLayer> lines = ShapeLayer::make();
            lines->setFrame(sheet);
            QPainterPath path;
            for (const PaperPlane::Edge& e : facet.edges) {
                path.moveTo(e.from.x, e.from.y);
                path.lineTo(e.to.x, e.to.y);
            }
            lines->setPath(path);
            lines->setStrokeColor(edge);
            lines->setFillColor(std::nullopt);
            lines->setLineWidth(1);
            f.layer->addSublayer(lines);
        }
        facetsLayer_->addSublayer(f.layer);
        facets_.push_back(std::move(f));
    }
}

Matrix4 ThrownPlane::view(const PaperPlane& plane, const PaperPlane::Pilot::Moment& moment) {
    const Vec3 middle = plane.middle();
    const double n = plane.noseHeading();
    return Matrix4::translation({0, 0, middle.z}) * Matrix4::rotation({0, 0, 1}, moment.heading - n) *
           Matrix4::scale(moment.scale) * Matrix4::rotation({std::cos(n), std::sin(n), 0}, moment.bank) *
           Matrix4::translation(-middle);
}

double ThrownPlane::shadeOpacity(Vec3 normal, bool front) {
    const Vec3 l = light();
    return std::max(0.0, (l.z - dot(normal, l)) * 0.3 / l.z) + (front ? 0 : 0.04);
}

void ThrownPlane::lettingGo(double, double elapsed) {
    // The let-go leaves the frames nearly idle: the facets' drawing takes its memory bit by bit over its first
    // 0.4 s, as much as the sheet covers with room for its perspective.
    const CanvasRect sheet = letGo().frame();
    facetsLayer_->prepare(std::size_t(sheet.width * sheet.height * scale() * scale() * 1.25), elapsed / 0.4);
}

void ThrownPlane::showOwnLayers() {
    for (const Facet& f : facets_) f.layer->setHidden(false);
}

void ThrownPlane::frame(double now, double elapsed) {
    const double t = elapsed - LetGo::duration;
    const double foldTime = std::min(PaperPlane::foldDuration, t);
    // Every tick after the let-go counts from the last, so that the first flight step has a normal frame's dt.
    const double dt = stepFrom(now);
    if (t - PaperPlane::foldDuration > stillAfterFolding) pilot_.advance(toCanvas(pointerLocation()), dt);

    const PaperPlane::Pilot::Moment& moment = pilot_.moment();
    const std::vector<PaperPlane::Seen> seen = plane_.seen(view(plane_, moment), foldTime, {0, 0, eyeDistance});
    const Matrix4 placed = Matrix4::translation({moment.position.x, moment.position.y, 0}) * perspective(eyeDistance);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const PaperPlane::Seen& entry = seen[i];
        const Facet& f = facets_[std::size_t(entry.index)];
        f.layer->setTransform(placed * entry.transform);
        f.layer->setZPosition(double(i));
        const QImage& side = entry.front ? f.front : f.back;
        if (f.picture->contents().cacheKey() != side.cacheKey()) f.picture->setContents(side);
        f.shade->setOpacity(shadeOpacity(entry.normal, entry.front));
    }
    if (pilot_.isGone()) finish();
}

} // namespace quillop
