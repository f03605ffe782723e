#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/Vector.h"
#include "Quillop/Layers/Animation.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillop {

class Layer;
class RandomSource;
class RgbaPicture;

// The shredder throw-away. Its mouth is the print's bottom edge: the sheet settles, then is drawn down into
// the mouth while fourteen vertical strips of it come out underneath at the same pace; when the feed is over
// each strip drops away with its own delay, sway and turn, fading out. It runs on layer animations alone, all
// added in one transaction whose completion removes the layers and calls `done`, once.
//
// Geometry is in points of the canvas layer, y upward.

// When the feed ends: it takes `feed` seconds for `length` points of paper (at 360 points a second, from 0.45 to
// 1.6 s), after the `pause` in which the sheet settles (0.16 s with the strip's lead, 0.26 s without).
struct ShredTiming {
    double feed = 0;
    double pause = 0;
    double end = 0;
};
ShredTiming shredTiming(double length, bool lead);

// The pixel columns [from, to) of each of the 14 strips cut from a picture `width` pixels wide, neighbours
// `gap` pixels apart, in order; strips left without a column are left out.
struct StripColumns {
    int from = 0;
    int to = 0;
    bool operator==(const StripColumns&) const = default;
};
std::vector<StripColumns> stripColumns(int width, int gap);

// A keyframe animation of the position through `keys` (time in seconds, point), over `duration` seconds, that
// holds its last point once it has run.
KeyframeAnimation keyframePosition(const std::vector<std::pair<double, Vec2>>& keys, double duration);

// Runs the shredder in `canvas` (the canvas view's layer). `sheet` is the picture on the feeding sheet and
// `strips` the one cut into strips (both the torn picture of the print, unless the whole strip goes; the layers
// show their pixels as they are, and the strips share theirs with the sheet when the two are one); with
// `wholeStrip` the sheet carries the strip's lead paper above it, and the stub of strip left above the mouth
// rises out of sight. `gap` is the pixels between strips, `frame` the sheet's frame, `length` the points of
// paper to feed, `edge` the depth of the torn edge in points, `fall` the base distance the strips fall, `scale`
// the screen's pixels per point. Each strip's delay, fall time, sway, turn, swings and drift are drawn from
// `random`, in that order. `done` is called once, after every animation has ended.
void shredPaper(std::shared_ptr<const RgbaPicture> sheet, std::shared_ptr<const RgbaPicture> strips, bool wholeStrip,
                const std::shared_ptr<Layer>& canvas, int gap, std::function<void()> done, CanvasRect frame,
                double length, double edge, double fall, double scale, RandomSource& random);

} // namespace quillop
