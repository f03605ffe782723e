#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/Vector.h"
#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/Throwaway/LetGo.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace quillop {

class Layer;
class PaperPanel;

// The frame that the throw-away animations driven by display frames share (the burning paper, the tossed ball
// and the thrown plane): the released sheet (`LetGo`) for the first 0.46 s, then the animation proper, one
// `frame` per tick of the shared frame clock, until it calls `finish`, which stops the ticks and calls `done`
// once. Main thread only.
//
// Its seams, for a driver built on it:
// - Start: the driver's own factory makes its model first and gives nothing when that fails (no layer, no
//   link); otherwise it constructs the driver, whose constructor passes the let-go's arguments here and then
//   builds its own layers hidden on `canvasLayer()` above the sheet, and the factory calls `startLink` last.
// - Each tick, `now` is the frame's target timestamp (when what it computes is on screen) and `elapsed` the time
//   since the first tick's. Below `LetGo::duration` the sheet is placed, then `lettingGo` runs. On the first tick
//   at or after it, `LetGo::finish` runs once and then `showOwnLayers`; from then on every tick calls `frame`.
//   Layer changes need no transaction: layers never animate by themselves, and the views repaint what a tick
//   changed at the end of that same tick.
// - A model advances by `stepFrom(now)`: the time since the last call, at most 0.1 s whatever the display's
//   stall, and 0 on the first call. A driver calls it where its model counts time from.
// - End: `finish` invalidates the link, lets `release` close whatever the driver holds open, and calls `done`.
//   `done` may destroy the driver (its owner forgets it there): nothing may touch the driver after `finish`.
class DisplayDriver {
public:
    virtual ~DisplayDriver();
    DisplayDriver(const DisplayDriver&) = delete;
    DisplayDriver& operator=(const DisplayDriver&) = delete;

    // The display link's callback; does nothing once the driver has finished.
    void tick(const DisplayLink::Frame& frame);

    // The most a model advances in one frame.
    static constexpr double longestStep = 0.1;

    const LetGo& letGo() const { return letGo_; }
    // The canvas's layer, where the animation's layers live.
    const std::shared_ptr<Layer>& canvasLayer() const { return canvasLayer_; }
    // The link; none before `startLink` and after `finish`.
    const DisplayLink* link() const { return link_.get(); }
    // The first tick's target timestamp, and that of the model's last step; none before them.
    std::optional<double> startedAt() const { return start_; }
    std::optional<double> lastStepAt() const { return last_; }
    // The let-go is over and the animation's own layers show.
    bool isReleased() const { return released_; }
    bool isFinished() const { return finished_; }

    // The panel that shows the canvas; none when the canvas view is not in one.
    PaperPanel* canvasWindow() const;
    // Between the global screen space and the canvas layer's points; none without a canvas window.
    std::optional<Vec2> toCanvas(ScreenPoint point) const;
    std::optional<ScreenPoint> toScreen(Vec2 point) const;
    // Where the pointer is now, in the global screen space.
    static ScreenPoint pointerLocation();

protected:
    // The sheet of `picture` let go from `hung` on the canvas view's layer (a layer of its own when there is no
    // view), with the stub when `stub` is set; `scale` is the screen's pixels per point.
    DisplayDriver(LayerView* canvas, const QImage& picture, bool stub, CanvasRect hung, double scale,
                  std::function<void()> done);

    // Starts the ticks, from the next frame of the shared frame clock.
    void startLink();
    // The seconds by which the model advances at `now`, and `now` becomes the last step.
    double stepFrom(double now);
    // Ends the animation; see above.
    void finish();

    LayerView* canvas() const { return canvas_; }
    double scale() const { return scale_; }

private:
    // Each let-go tick, after the sheet was placed.
    virtual void lettingGo(double now, double elapsed);
    // Once, right after the let-go finished: show the animation's own layers.
    virtual void showOwnLayers() = 0;
    // Each tick from the end of the let-go on; may call `finish` (as its last act).
    virtual void frame(double now, double elapsed) = 0;
    // Closes what the driver holds open, before `done`.
    virtual void release();

    QPointer<LayerView> canvas_;
    std::shared_ptr<Layer> canvasLayer_;
    double scale_ = 1;
    LetGo letGo_;
    std::function<void()> done_;
    std::unique_ptr<DisplayLink> link_;
    std::optional<double> start_;
    std::optional<double> last_;
    bool released_ = false;
    bool finished_ = false;
};

} // namespace quillop
