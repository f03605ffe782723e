#pragma once

#include "PrintRendering/PaperModels/PaperFire.h"
#include "Quillop/Throwaway/DisplayDriver.h"
#include "Quillop/Throwaway/FramePictures.h"

#include <functional>
#include <memory>

namespace quillop {

class RandomSource;
class RgbaPicture;

// The fire throw-away: the released sheet drops for 0.46 s, then a `PaperFire` takes the paper over. Each frame
// advances the fire and shows its picture in the flames layer, laid over the canvas so that the print inside
// the fire's larger picture falls exactly on the sheet's resting frame, until the fire is out.
class BurningPaper final : public DisplayDriver {
public:
    // Starts the fire of `picture` (the visible part of the torn print; the let-go's sheet shows its pixels as
    // they are), shown in `frame` on the canvas view (none: a layer of its own) at `scale` pixels a point, with
    // the strip's stub when `stub` is set; `done` is called once when the fire is out. The fire's seed is one
    // word of `random`. Nothing, with no layer added and no link made, when no fire can be made of the picture.
    static std::unique_ptr<BurningPaper> start(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture,
                                               CanvasRect frame, double scale, bool stub, std::function<void()> done,
                                               RandomSource& random);

    // The fire's cell for a picture `pixels` wide shown `points` wide: about a point, in whole pixels.
    static int block(int pixels, double points);

    const PaperFire& fire() const { return fire_; }
    // The layer that shows the fire's picture; hidden during the let-go.
    const std::shared_ptr<Layer>& flames() const { return flames_; }
    bool isBurning() const { return burning_; }

private:
    BurningPaper(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture, CanvasRect frame, double scale,
                 bool stub, std::function<void()> done, PaperFire fire);

    void lettingGo(double now, double elapsed) override;
    void showOwnLayers() override;
    void frame(double now, double elapsed) override;

    PaperFire fire_;
    std::shared_ptr<Layer> flames_;
    bool burning_ = false;
    // The fire's pictures, made ready during the let-go.
    FramePictures pictures_;
};

} // namespace quillop
