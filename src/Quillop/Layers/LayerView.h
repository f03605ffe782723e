#pragma once

#include "PrintRendering/PaperModels/Vector.h"
#include "Quillop/Layers/LayerHost.h"

#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace quillop {

class Layer;

// A widget that shows a tree of layers: its root layer fills the widget (bounds (0, 0, width, height) in
// points, y upward from the bottom-left corner). It paints at the screen's device pixels, and on each tick of
// the frame clock repaints only the parts where a layer changed or an animation moved it; shadows are
// blurred once and kept. The widget paints no background of its own: where no layer draws, it is
// transparent (in a translucent window, the desktop shows through).
class LayerView : public QWidget, private LayerHost {
    Q_OBJECT
public:
    explicit LayerView(QWidget* parent = nullptr);
    ~LayerView() override;

    const std::shared_ptr<Layer>& layer() const { return root_; }
    using LayerHost::hasFrameClock;

    // Between the widget's coordinates (y downward) and the root layer's (y upward).
    Vec2 toLayer(QPointF widgetPoint) const;
    QPointF fromLayer(Vec2 layerPoint) const;

    // Where the root layer's origin stands, in points right of and above the widget's bottom-left corner (0, 0
    // at first): a window whose frame falls between whole pixels takes the whole pixels around it and keeps its
    // layers where the frame says. Setting it also lays the root layer out for the view's present size, which a
    // view not yet shown has before it hears of it.
    Vec2 origin() const { return origin_; }
    void setOrigin(Vec2 origin);

    // Gives the view's window the shape of what its layers draw, kept up with them at every frame: the window
    // then takes no room on the screen, and costs the display and the painting nothing, where it shows nothing (none
    // at all when the layers draw nothing). For a window that lets the pointer through and whose view fills it.
    void setShapedToLayers(bool shaped);
    bool isShapedToLayers() const { return shaped_; }

    // Draws only what is opaque, and gives the view's window the shape of just that, kept up at every paint: for a
    // translucent window on a display that no compositor blends (`makeOpaque` says why). Shadows are left out, and a
    // pixel drawn at least half opaque shows wholly so, in its own colour, any other not at all (at two pixels a point
    // and more, a pixel only where its point's other rows show there too); the window takes the pointer only where it
    // shows something. Nothing shows until the view has painted. Meanwhile a shape to the layers counts for nothing; it
    // comes back once the view draws translucent again. For a view that is all its window shows.
    void setOpaqueOnly(bool opaque);
    bool isOpaqueOnly() const { return opaque_; }
    // Lets the shape of a view that draws only what is opaque leave out up to `points` at either end of each run of
    // opaque pixels (0 at first), for far fewer rectangles where an edge slants: for a view whose shape changes at
    // every frame, as the X server clips the window to each new shape and repaints what it uncovers below, at a cost
    // that grows with the rectangles on both sides.
    void setOpaqueSlack(double points) { opaqueSlack_ = points; }
    // Gives the window that shape once more: for a window that Qt has made since, which has none.
    void reapplyOpaqueShape();
    // What of the window shows, in its pixels, while only what is opaque is drawn; none (all of it) otherwise.
    std::optional<QRegion> opaqueShape() const;
    // The display was given the window's shape elsewhere, with its pixels (a window sized with a bit gravity, whose
    // pixels the display moved): the view goes on from that one.
    void opaqueShapeGiven(const QRegion& shape);
    // Paints `area` of a shaped view (in its own coordinates) once, with nothing in it, shown for that moment
    // only, transparent, then out of the shape again. The first paint into a part of a window's memory costs
    // the display many times what later ones do, the memory being touched for the first time on both sides of
    // the connection: this pays for it ahead, while nothing on the view moves. False when nothing was painted,
    // the window not being on the screen (yet).
    bool paintAhead(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layerChanged(Layer& layer) override;
    void flush() override;

    void placeRoot();
    // Sets the window's shape to what the layers cover now, if that changed or `always`.
    void reshape(bool always = false);

    std::shared_ptr<Layer> root_;
    Vec2 origin_;
    QRegion dirty_;
    bool shaped_ = false;
    QRegion shape_;
    bool opaque_ = false;
    // The window's shape while only what is opaque is drawn, in its pixels.
    QRegion opaqueShape_;
    double opaqueSlack_ = 0;
    // Painted ahead now, inside the shape for the moment.
    QRect ahead_;
    std::vector<std::weak_ptr<Layer>> changed_;
};

} // namespace quillop
