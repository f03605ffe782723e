#include "Quillop/Layers/LayerView.h"

#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerCache.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/OpaquePixels.h"
#include "Quillop/Layers/PoolPainting.h"
#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace quillop {

namespace {

// Adds the parts that a layer and its sublayers covered when last worked out.
void addCovered(const Layer& layer, QRegion& region) {
    region += layer.cache().onScreen;
    for (const auto& sublayer : layer.sublayers()) addCovered(*sublayer, region);
}

// Adds the bounds of the parts that a layer and its sublayers covered when last worked out.
void addCoveredBounds(const Layer& layer, QRect& bounds) {
    bounds |= layer.cache().onScreen.boundingRect();
    for (const auto& sublayer : layer.sublayers()) addCoveredBounds(*sublayer, bounds);
}

// Works out anew what a layer and its sublayers cover, given the map from the layer's superlayer to the view
// (none: an ancestor hides them or reaches behind the eye).
void cover(const Layer& layer, const std::optional<QTransform>& toSuper, QRegion& region) {
    const LayerValues v = layer.presentation();
    std::optional<QTransform> toView;
    if (toSuper && !v.hidden && v.opacity > 0) {
        const QTransform map = toSuperlayer(v) * *toSuper;
        if (LayerPainter::inFront(v, map)) toView = map;
    }
    QRegion& covered = layer.cache().onScreen;
    covered = toView ? LayerPainter::ownRegion(layer, v, *toView) : QRegion();
    region += covered;
    for (const auto& sublayer : layer.sublayers()) cover(*sublayer, toView, region);
}

// The map from a layer's superlayer to the view, by what the layers show now; none when an ancestor is
// hidden or reaches behind the eye.
std::optional<QTransform> superlayerToView(const Layer& layer, double height) {
    std::vector<const Layer*> chain;
    for (const Layer* l = layer.superlayer(); l != nullptr; l = l->superlayer()) chain.push_back(l);
    QTransform map = LayerPainter::viewFlip(height);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const LayerValues v = (*it)->presentation();
        if (v.hidden || v.opacity <= 0) return std::nullopt;
        map = toSuperlayer(v) * map;
        if (!LayerPainter::inFront(v, map)) return std::nullopt;
    }
    return map;
}

} // namespace

LayerView::LayerView(QWidget* parent) : QWidget(parent), root_(Layer::make()) {
    setAttribute(Qt::WA_NoSystemBackground);
    root_->setHost(this);
}

LayerView::~LayerView() {
    root_->setHost(nullptr);
}

Vec2 LayerView::toLayer(QPointF widgetPoint) const {
    return Vec2{widgetPoint.x(), height() - widgetPoint.y()} - origin_;
}

QPointF LayerView::fromLayer(Vec2 layerPoint) const {
    return {layerPoint.x + origin_.x, height() - (layerPoint.y + origin_.y)};
}

void LayerView::setOrigin(Vec2 origin) {
    origin_ = origin;
    placeRoot();
}

void LayerView::placeRoot() {
    // The root's bounds start at minus the origin, so that its point (0, 0) lands on the origin. A window that
    // only moves keeps them, and repaints nothing.
    const CanvasRect bounds{-origin_.x, -origin_.y, double(width()), double(height())};
    const Vec2 position{width() / 2.0, height() / 2.0};
    if (root_->bounds() != bounds) root_->setBounds(bounds);
    if (root_->position() != position) root_->setPosition(position);
}

void LayerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRoot();
    // The window's shape is to be worked out anew from all it shows.
    if (opaque_) update();
}

void LayerView::layerChanged(Layer& layer) {
    addCovered(layer, dirty_);
    if (!layer.cache().pending) {
        layer.cache().pending = true;
        changed_.push_back(layer.weak_from_this());
    }
    requestFrame();
}

void LayerView::setShapedToLayers(bool shaped) {
    shaped_ = shaped;
    if (!shaped) {
        shape_ = QRegion();
        if (!opaque_) window()->clearMask();
        return;
    }
    QRegion ignored;
    cover(*root_, superlayerToView(*root_, height()), ignored);
    if (!opaque_) reshape(true);
}

void LayerView::setOpaqueOnly(bool opaque) {
    if (opaque == opaque_) return;
    opaque_ = opaque;
    opaqueShape_ = QRegion();
    QWidget& top = *window();
    if (opaque) {
        // Qt would keep the painting inside its mask, and set it again over the shape.
        top.clearMask();
        X11WindowState::setShape(top, QRegion());
    } else if (shaped_) {
        reshape(true);
    } else {
        X11WindowState::setShape(top, std::nullopt);
    }
    // With shadows or without them.
    update();
}

void LayerView::reapplyOpaqueShape() {
    if (opaque_) X11WindowState::setShape(*window(), opaqueShape_);
}

std::optional<QRegion> LayerView::opaqueShape() const {
    if (!opaque_) return std::nullopt;
    return opaqueShape_;
}

void LayerView::opaqueShapeGiven(const QRegion& shape) {
    if (opaque_) opaqueShape_ = shape;
}

void LayerView::reshape(bool always) {
    QRegion covered;
    addCovered(*root_, covered);
    covered &= rect();
    if (covered == shape_ && !always) return;
    shape_ = covered;
    if (covered.isEmpty()) {
        // Qt takes an empty mask for none, which would show the whole window: it keeps a pixel's, so that the
        // next real one differs from what it holds, and the window's shape is then made empty behind it.
        window()->setMask(QRegion(0, 0, 1, 1));
        X11WindowState::showNothing(*window());
        return;
    }
    window()->setMask(covered.translated(mapTo(window(), QPoint(0, 0))));
}

bool LayerView::paintAhead(const QRect& area) {
    const QRect inside = area & rect();
    const QWindow* shown = window()->windowHandle();
    if (!shaped_ || inside.isEmpty() || shown == nullptr || !shown->isExposed()) return false;
    if (opaque_) {
        // The display keeps no memory of its own for a window that no compositor reads: only the application's is
        // touched, and what it paints there shows only if opaque.
        repaint(inside);
        return true;
    }
    QWidget& top = *window();
    // What newly shows is transparent from the first, not what the window's memory last held.
    X11WindowState::clearWhereShown(top, true);
    ahead_ = inside;
    top.setMask((shape_ + inside).translated(mapTo(&top, QPoint(0, 0))));
    repaint(inside);
    ahead_ = QRect();
    reshape(true);
    X11WindowState::clearWhereShown(top, false);
    return true;
}

void LayerView::flush() {
    std::vector<std::weak_ptr<Layer>> changed;
    changed.swap(changed_);
    for (const std::weak_ptr<Layer>& weak : changed) {
        const std::shared_ptr<Layer> layer = weak.lock();
        if (!layer) continue;
        layer->cache().pending = false;
        // A layer that left the tree was accounted for where it was.
        if (layer->host() != this) continue;
        cover(*layer, superlayerToView(*layer, height()), dirty_);
    }
    if (shaped_ && !opaque_ && !changed.empty()) reshape();
    if (dirty_.isEmpty()) return;
    update(dirty_ & rect());
    dirty_ = QRegion();
}

void LayerView::paintEvent(QPaintEvent* event) {
    // A shaped window shows nothing outside its shape, which holds all that the layers draw: nothing is cleared
    // or drawn beyond it. Where the shape grows, the layers that grow it have made that part dirty.
    QRegion region = event->region();
    if (shaped_ && !opaque_) region &= shape_ + ahead_;
    if (region.isEmpty()) return;
    QPainter painter(this);
    const auto draw = [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : region) p.fillRect(r, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        LayerPainter::paint(p, *root_, height(), region.boundingRect(), !opaque_);
    };
    if (!opaque_) {
        paintInPool(painter, draw);
        return;
    }
    // What no layer covers was only cleared: it is looked at no more (a window painted ahead, or shown empty).
    QRect drawn;
    addCoveredBounds(*root_, drawn);
    const QRegion shape = paintOpaqueInPool(painter, drawn, opaqueShape_, draw, opaqueSlack_);
    // Only a shape that changed costs the display anything; it has the new one before the new pixels.
    if (shape == opaqueShape_) return;
    opaqueShape_ = shape;
    // Painted into the window's memory, whose part painted (in its pixels) Qt puts on the display right after.
    QBackingStore* store = window()->backingStore();
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion painted = engine != nullptr ? engine->systemClip() : QRegion();
    if (store != nullptr && !painted.isEmpty() && engine->paintDevice() == store->paintDevice())
        X11WindowState::setShapeBeforePixels(*window(), shape, painted);
    else
        X11WindowState::setShape(*window(), shape);
}

} // namespace quillop
