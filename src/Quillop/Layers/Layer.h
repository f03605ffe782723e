#pragma once

#include "Quillop/Layers/Animation.h"
#include "Quillop/Layers/LayerValues.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace quillop {

class LayerHost;
struct LayerCache;
struct RunningAnimation;

// A rectangle of picture in a tree of layers: the stand-in for the platform's layers that the screen paper,
// the pins and the throw-away animations draw with. A layer holds its own (model) values, shows them on
// screen through a `LayerView` at the root of its tree, and runs the animations added to it on the shared
// `FrameClock`. Nothing animates implicitly: a change shows at once unless an animation is added for it.
//
// Coordinates are points with y growing upward. A layer's sublayers live in its bounds' coordinate space;
// its position places its anchor point in its superlayer's, and its transform turns, scales and slants it
// about that point, perspective included. Sublayers are drawn after (over) their superlayer in order of
// z position, then of adding.
//
// Layers are shared: make them with `make`, keep them with `std::shared_ptr`. A superlayer keeps its
// sublayers alive. Main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> make();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The tree.
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // Adds a layer on top of the sublayers, taking it from its superlayer first.
    void addSublayer(std::shared_ptr<Layer> layer);
    void removeFromSuperlayer();

    // Model values: what the layer holds and shows when no animation runs.
    const LayerValues& model() const { return values_; }
    // What the layer shows now, with its running animations applied at the frame clock's time.
    LayerValues presentation() const;

    CanvasRect bounds() const { return values_.bounds; }
    Vec2 position() const { return values_.position; }
    Vec2 anchorPoint() const { return values_.anchorPoint; }
    CanvasRect frame() const { return values_.frame(); }
    double zPosition() const { return values_.zPosition; }
    const Matrix4& transform() const { return values_.transform; }
    bool isHidden() const { return values_.hidden; }
    double opacity() const { return values_.opacity; }
    const std::optional<QColor>& backgroundColor() const { return values_.backgroundColor; }
    double cornerRadius() const { return values_.cornerRadius; }
    bool masksToBounds() const { return values_.masksToBounds; }
    const std::optional<QPainterPath>& mask() const { return values_.mask; }
    const QImage& contents() const { return values_.contents; }
    LayerFilter magnificationFilter() const { return values_.magnificationFilter; }
    LayerFilter minificationFilter() const { return values_.minificationFilter; }
    double contentsScale() const { return values_.contentsScale; }
    bool allowsEdgeAntialiasing() const { return values_.allowsEdgeAntialiasing; }
    const QColor& shadowColor() const { return values_.shadowColor; }
    double shadowOpacity() const { return values_.shadowOpacity; }
    double shadowRadius() const { return values_.shadowRadius; }
    Vec2 shadowOffset() const { return values_.shadowOffset; }
    const std::optional<QPainterPath>& shadowPath() const { return values_.shadowPath; }

    void setBounds(CanvasRect bounds);
    void setPosition(Vec2 position);
    void setAnchorPoint(Vec2 anchorPoint);
    // Sets the size of the bounds and the position so that the untransformed layer covers `frame`.
    void setFrame(CanvasRect frame);
    void setZPosition(double z);
    void setTransform(const Matrix4& transform);
    void setHidden(bool hidden);
    void setOpacity(double opacity);
    void setBackgroundColor(std::optional<QColor> colour);
    void setCornerRadius(double radius);
    void setMasksToBounds(bool masks);
    void setMask(std::optional<QPainterPath> path);
    void setContents(QImage image);
    void setMagnificationFilter(LayerFilter filter);
    void setMinificationFilter(LayerFilter filter);
    void setContentsScale(double scale);
    void setAllowsEdgeAntialiasing(bool allows);
    void setShadowColor(QColor colour);
    void setShadowOpacity(double opacity);
    void setShadowRadius(double radius);
    void setShadowOffset(Vec2 offset);
    void setShadowPath(std::optional<QPainterPath> path);

    // Animations. Adding one starts it now; under a key that another animation holds it takes that one's
    // place, and the other counts as removed. An empty key adds an animation that no key can find.
    void addAnimation(Animation animation, const std::string& key = {});
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    bool hasAnimation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

    // Converts between this layer's coordinates and another's of the same tree, by their model values.
    Vec2 convertPoint(Vec2 point, const Layer& to) const;
    Vec2 convertPointFrom(Vec2 point, const Layer& from) const { return from.convertPoint(point, *this); }
    // The box around the converted corners of a rectangle.
    CanvasRect convertRect(CanvasRect rect, const Layer& to) const;

    // What a kind of layer draws of its own over its background and contents, in its own coordinates; plain
    // layers draw nothing.
    virtual void drawOwn(QPainter& painter) const;
    // Where that drawing reaches beyond the bounds (empty when it stays inside).
    virtual QRectF ownDrawingArea() const { return {}; }
    // A kind of layer that draws its sublayers itself, all at once rather than each in turn, answers true and
    // draws them in `drawSublayers`: the painter's transform maps the layer's coordinates to its points, `area`
    // is the part of those points being painted and `devicePixels` the device's pixels per point.
    virtual bool drawsSublayers() const { return false; }
    virtual void drawSublayers(QPainter& painter, const QRectF& area, double devicePixels) const;

    // For the view and the painter: the layer's drawing caches, and the view that shows its tree.
    LayerCache& cache() const { return *cache_; }
    void setHost(LayerHost* host);
    LayerHost* host() const;

protected:
    Layer();
    // Tells the view that shows the tree that the layer needs painting.
    void changed();

private:
    friend class FrameClock;
    // Sets one of the model values and tells the view.
    template <typename T> void set(T LayerValues::*field, T value);
    // Ends the animations whose time is up; true while some still run.
    bool advanceAnimations(double now);
    void removeAt(std::size_t index);

    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    LayerValues values_;
    std::vector<RunningAnimation> animations_;
    bool registered_ = false;
    LayerHost* host_ = nullptr;
    std::unique_ptr<LayerCache> cache_;
};

} // namespace quillop
