#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <functional>
#include <memory>

namespace quillop {

class Layer;
class LayerView;
class RandomSource;

// The animations that a throw hands a print to, each started with the print's picture and place on the canvas
// and a closure that it calls once at its end. The application uses `standard()`; tests put recorders in their
// place to see exactly what a throw hands over.
struct ThrowDrivers {
    // What every animation driven by display frames gets: the canvas view, the picture, its frame on the
    // canvas, the screen's pixels per point and whether the stub of strip above it is shown.
    struct Sheet {
        LayerView* canvas = nullptr;
        std::shared_ptr<const RgbaPicture> picture;
        CanvasRect frame;
        double scale = 1;
        bool stub = false;
    };
    // What the shredder gets.
    struct Shred {
        std::shared_ptr<const RgbaPicture> sheet;
        std::shared_ptr<const RgbaPicture> strips;
        bool wholeStrip = false;
        std::shared_ptr<Layer> canvas;
        int gap = 1;
        CanvasRect frame;
        // Points of paper to feed, the depth of the torn edge and the distance the strips fall.
        double length = 0;
        double edge = 0;
        double fall = 0;
        double scale = 1;
    };
    // A running animation, kept alive by the screen paper until it is done; none when it could not start.
    using Running = std::shared_ptr<void>;
    using Done = std::function<void()>;

    std::function<Running(const Sheet&, Done, RandomSource&)> fire;
    // `thrownFrom`: the pointer at the throw, on the canvas.
    std::function<Running(const Sheet&, Vec2 thrownFrom, Done, RandomSource&)> plane;
    // `floor`: the height of the band below the screen's free area, where the bin stands.
    std::function<Running(const Sheet&, double floor, Done, RandomSource&)> toss;
    // The shredder keeps nothing that its caller must hold.
    std::function<void(const Shred&, Done, RandomSource&)> shred;

    // The application's animations.
    static ThrowDrivers standard();
};

} // namespace quillop
