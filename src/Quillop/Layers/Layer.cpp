/*
 * Keeps a layer's model values, its place in the tree and its running animations. Setters store a
 * value and call changed(), which climbs to the root to find the host to tell. Animations leave
 * the model values alone: presentation() applies them to a copy. addAnimation() registers the
 * layer with the shared frame clock, whose ticks call advanceAnimations() until it returns false.
 * Each animation also holds the transactions that were open when it was added and releases them
 * when it ends or is removed.
 */
#include "Quillop/Layers/Layer.h"

#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/LayerCache.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerHost.h"
#include "Quillop/Layers/RunningAnimation.h"
#include "Quillop/Layers/Transaction.h"
#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop {

namespace {

// Works for each alternative because all derive from AnimationTiming. For a group, the group's own
// flag decides, not those of its members.
bool removedWhenDone(const Animation& animation) {
    return std::visit([](const auto& a) { return a.removedOnCompletion; }, animation);
}

// The map from a layer's coordinates to its root's.
QTransform toRoot(const Layer& layer) {
    QTransform map;
    // Qt applies the left factor first, so the maps are multiplied from this layer outward. The
    // root's own map is left out, and a root gets the identity.
    for (const Layer* l = &layer; l->superlayer() != nullptr; l = l->superlayer()) map *= toSuperlayer(l->model());
    return map;
}

} // namespace

Layer::Layer() : cache_(std::make_unique<LayerCache>()) {}

std::shared_ptr<Layer> Layer::make() {
    // The constructor is protected, so std::make_shared cannot call it. Shared ownership is
    // required: removal and animation use shared_from_this() and weak_from_this().
    return std::shared_ptr<Layer>(new Layer());
}

Layer::~Layer() {
    // Animations that go with the layer count as removed for their transactions.
    for (RunningAnimation& animation : animations_) animation.releaseTransactions();
    // Sublayers held elsewhere live on as roots; otherwise they would keep a pointer to this
    // destroyed layer.
    for (const auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    for (const Layer* l = this; l != nullptr; l = l->superlayer_)
        QUILLOP_REQUIRE(l != layer.get(), "a layer cannot hold itself or its superlayers");
    // Detaching first keeps a layer in one sublayer list at a time. Adding a layer again to the
    // same superlayer therefore moves it to the end. The pointer must not be null.
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(layer);
    layer->changed();
}

void Layer::removeFromSuperlayer() {
    if (superlayer_ == nullptr) return;
    // Must come before the unlinking, as the host is found through superlayer_. The extra
    // reference below keeps the layer alive when the erased entry was its last owner, since
    // superlayer_ is still written afterwards.
    changed();
    const std::shared_ptr<Layer> keep = shared_from_this();
    std::erase(superlayer_->sublayers_, keep);
    superlayer_ = nullptr;
}

LayerValues Layer::presentation() const {
    LayerValues shown = values_;
    if (animations_.empty()) return shown;
    const double now = FrameClock::shared().now();
    // Applied in the order of adding, all at one reading of the clock, so the values belong to the
    // same moment.
    for (const RunningAnimation& animation : animations_) animation.apply(now, shown, values_);
    return shown;
}

void Layer::setBounds(CanvasRect bounds) {
    set(&LayerValues::bounds, std::move(bounds));
}

void Layer::setPosition(Vec2 position) {
    set(&LayerValues::position, std::move(position));
}

void Layer::setAnchorPoint(Vec2 anchorPoint) {
    set(&LayerValues::anchorPoint, std::move(anchorPoint));
}

template <typename T> void Layer::set(T LayerValues::*field, T value) {
    // The old value is not compared, so setting an equal value still tells the host.
    values_.*field = std::move(value);
    changed();
}

void Layer::setFrame(CanvasRect frame) {
    values_.bounds.width = frame.width;
    values_.bounds.height = frame.height;
    // With anchor point (0.5, 0.5), a frame at (10, 20) of size 100 by 40 gives position (60, 40).
    // The bounds' origin stays as it was.
    values_.position = {frame.x + values_.anchorPoint.x * frame.width, frame.y + values_.anchorPoint.y * frame.height};
    changed();
}

void Layer::setZPosition(double z) {
    set(&LayerValues::zPosition, std::move(z));
}

void Layer::setTransform(const Matrix4& transform) {
    set(&LayerValues::transform, std::move(transform));
}

void Layer::setHidden(bool hidden) {
    set(&LayerValues::hidden, std::move(hidden));
}

void Layer::setOpacity(double opacity) {
    set(&LayerValues::opacity, std::move(opacity));
}

void Layer::setBackgroundColor(std::optional<QColor> colour) {
    set(&LayerValues::backgroundColor, std::move(colour));
}

void Layer::setCornerRadius(double radius) {
    set(&LayerValues::cornerRadius, std::move(radius));
}

void Layer::setMasksToBounds(bool masks) {
    set(&LayerValues::masksToBounds, std::move(masks));
}

void Layer::setMask(std::optional<QPainterPath> path) {
    set(&LayerValues::mask, std::move(path));
}

void Layer::setContents(QImage image) {
    set(&LayerValues::contents, std::move(image));
}

void Layer::setMagnificationFilter(LayerFilter filter) {
    set(&LayerValues::magnificationFilter, std::move(filter));
}

void Layer::setMinificationFilter(LayerFilter filter) {
    set(&LayerValues::minificationFilter, std::move(filter));
}

void Layer::setContentsScale(double scale) {
    values_.contentsScale = scale;
}

void Layer::setAllowsEdgeAntialiasing(bool allows) {
    set(&LayerValues::allowsEdgeAntialiasing, std::move(allows));
}

void Layer::setShadowColor(QColor colour) {
    set(&LayerValues::shadowColor, std::move(colour));
}

void Layer::setShadowOpacity(double opacity) {
    set(&LayerValues::shadowOpacity, std::move(opacity));
}

void Layer::setShadowRadius(double radius) {
    set(&LayerValues::shadowRadius, std::move(radius));
}

void Layer::setShadowOffset(Vec2 offset) {
    set(&LayerValues::shadowOffset, std::move(offset));
}

void Layer::setShadowPath(std::optional<QPainterPath> path) {
    set(&LayerValues::shadowPath, std::move(path));
}

void Layer::addAnimation(Animation animation, const std::string& key) {
    FrameClock& clock = FrameClock::shared();
    // The start values come from what shows now, the animation this one replaces included.
    RunningAnimation running = startAnimation(std::move(animation), key, clock.now(), presentation());
    // Only now, after presentation() was read: removing the old animation earlier would lose the
    // values it was showing.
    if (!key.empty()) removeAnimation(key);
    for (const auto& transaction : clock.open_) {
        ++transaction->pending;
        running.transactions.push_back(transaction);
    }
    animations_.push_back(std::move(running));
    // The flag keeps the clock from holding the layer twice, which would advance it twice per
    // tick. The clock's entry is weak and does not keep the layer alive.
    if (!registered_) {
        clock.animating_.push_back(weak_from_this());
        registered_ = true;
    }
    clock.requestFrame();
    changed();
}

void Layer::removeAnimation(const std::string& key) {
    if (key.empty()) return;
    const auto found =
        std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a.key == key; });
    if (found != animations_.end()) removeAt(std::size_t(found - animations_.begin()));
}

void Layer::removeAllAnimations() {
    while (!animations_.empty()) removeAt(animations_.size() - 1);
}

bool Layer::hasAnimation(const std::string& key) const {
    return !key.empty() &&
           std::any_of(animations_.begin(), animations_.end(), [&](const auto& a) { return a.key == key; });
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const RunningAnimation& animation : animations_)
        if (!animation.key.empty()) keys.push_back(animation.key);
    return keys;
}

void Layer::removeAt(std::size_t index) {
    // Moved out and erased first, so the list no longer holds the animation when its transactions
    // are released. The layer stays registered until the next tick finds nothing running.
    RunningAnimation removed = std::move(animations_[index]);
    animations_.erase(animations_.begin() + std::ptrdiff_t(index));
    removed.releaseTransactions();
    changed();
}

bool Layer::advanceAnimations(double now) {
    bool running = false;
    for (std::size_t i = 0; i < animations_.size();) {
        RunningAnimation& animation = animations_[i];
        // The ended flag makes the release happen once, even for an animation that stays in the
        // list after its end. After an erase the next animation sits at index i, so the loop
        // continues without incrementing.
        if (!animation.ended && !animation.runs(now)) {
            animation.ended = true;
            animation.releaseTransactions();
            if (removedWhenDone(animation.animation)) {
                animations_.erase(animations_.begin() + std::ptrdiff_t(i));
                continue;
            }
        }
        running = running || animation.runs(now);
        ++i;
    }
    // Also called when the last animation has just ended, so that the host learns of the final
    // state before the tick flushes it.
    changed();
    return running;
}

Vec2 Layer::convertPoint(Vec2 point, const Layer& to) const {
    // Goes up to the shared root, then down into the target. If the target's map is singular,
    // inverted() returns the identity and the point stays in root coordinates.
    const QPointF p = QPointF(point.x, point.y) * toRoot(*this) * toRoot(to).inverted();
    return {p.x(), p.y()};
}

CanvasRect Layer::convertRect(CanvasRect rect, const Layer& to) const {
    // The box can outgrow the rectangle: a 10 by 10 square turned by 45 degrees gives one about
    // 14.1 wide.
    const QRectF box = (toRoot(*this) * toRoot(to).inverted()).mapRect(QRectF(rect.x, rect.y, rect.width, rect.height));
    return {box.x(), box.y(), box.width(), box.height()};
}

void Layer::drawOwn(QPainter&) const {}

void Layer::drawSublayers(QPainter&, const QRectF&, double) const {}

void Layer::setHost(LayerHost* host) {
    host_ = host;
}

LayerHost* Layer::host() const {
    const Layer* root = this;
    while (root->superlayer_ != nullptr) root = root->superlayer_;
    // Only the root's host counts; one set on a layer below it is not consulted.
    return root->host_;
}

void Layer::changed() {
    if (LayerHost* h = host()) h->layerChanged(*this);
}

} // namespace quillop
