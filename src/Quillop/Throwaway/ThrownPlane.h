#pragma once

#include "PrintRendering/PaperModels/PaperPlane.h"
#include "PrintRendering/PaperModels/PaperPlanePilot.h"
#include "Quillop/Throwaway/DisplayDriver.h"
#include "Quillop/Throwaway/FacetsLayer.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillop {

class RandomSource;
class RgbaPicture;
class ShapeLayer;

// The paper-plane throw-away. The released sheet drops, then folds itself into a paper plane where it came to
// rest, then flies about the screen (chasing the pointer for a while when the user moves it far away) and off
// one side. Each facet of the folded sheet is a group of layers carrying its own 3-D transform: the print (or
// the back of the paper) through a mask of the facet's outline, a black silhouette whose opacity shades it by
// its turn from the light, and faint ink lines along the paper's sides.
//
// Geometry is in points of the canvas layer, y upward; the sheet's own coordinates start at its bottom-left
// corner.
class ThrownPlane final : public DisplayDriver {
public:
    // The layers of a facet show only the part of the pictures that its outline covers (with two pixels more
    // around it, for the smoothing), over that part of the sheet: the same pixels in the same places, without
    // painting the rest of the print under every facet's mask each frame.
    struct Facet {
        std::shared_ptr<Layer> layer;   // the group, which carries the transform
        std::shared_ptr<Layer> picture; // the front or back of the paper
        std::shared_ptr<Layer> shade;   // the silhouette that darkens the facet
        QImage front;                   // the facet's part of each picture
        QImage back;
        CanvasRect part; // where that part lies on the sheet
    };

    // The light: from the upper left and in front of the screen.
    static Vec3 light();
    // The distance of the eye in front of the plane's centre, for the perspective.
    static constexpr double eyeDistance = 1000;
    // The folding begins at the end of the let-go; the flight 0.05 s after the folding ends.
    static constexpr double stillAfterFolding = 0.05;

    // Folds `picture` (the torn print), shown in `frame` on the canvas view (none: a layer of its own) at `scale`
    // pixels a point, with the strip's stub when `stub` is set, and flies it off; `thrownFrom` is where the
    // pointer was at the throw, on the canvas. `done` is called once when the plane has gone. The nose (for a
    // sheet wider than tall) and the flight plan are drawn from `random`, which must outlive the driver. Nothing,
    // with no layer added and no link made, for an empty picture.
    static std::unique_ptr<ThrownPlane> start(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture,
                                              CanvasRect frame, Vec2 thrownFrom, double scale, bool stub,
                                              std::function<void()> done, RandomSource& random);

    // The back of the paper: the print faintly through a warm off-white wherever the picture has paper.
    static QImage backImage(const QImage& picture);
    // Black wherever the picture is opaque.
    static QImage shadeImage(const QImage& picture);

    // Where the plane is seen from: its turn, shrink and bank about its centre for the pilot's moment.
    static Matrix4 view(const PaperPlane& plane, const PaperPlane::Pilot::Moment& moment);
    // How dark a facet turned to `normal` (facing the eye) is, on its front or its back.
    static double shadeOpacity(Vec3 normal, bool front);

    const PaperPlane& plane() const { return plane_; }
    const PaperPlane::Pilot& pilot() const { return pilot_; }
    const std::vector<Facet>& facets() const { return facets_; }
    const std::shared_ptr<FacetsLayer>& facetsLayer() const { return facetsLayer_; }
    const QImage& front() const { return front_; }
    const QImage& back() const { return back_; }
    bool isFolding() const { return isReleased(); }

private:
    ThrownPlane(LayerView* canvas, const QImage& picture, CanvasRect frame, Vec2 thrownFrom, double scale, bool stub,
                std::function<void()> done, RandomSource& random);

    void lettingGo(double now, double elapsed) override;
    void showOwnLayers() override;
    void frame(double now, double elapsed) override;

    PaperPlane plane_;
    PaperPlane::Pilot pilot_;
    // Holds the facets' groups and draws them.
    std::shared_ptr<FacetsLayer> facetsLayer_;
    std::vector<Facet> facets_;
    QImage front_;
    QImage back_;
};

} // namespace quillop
