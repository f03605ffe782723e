/*
 * Drives a two-phase animation from one frame callback and converts points between screen and
 * canvas. `tick` turns timestamps into elapsed time and picks the phase, calling hooks that a
 * derived class fills in. `start_`, `released_` and `finished_` carry the phase from tick to tick,
 * and `finish` closes it for good.
 */
#include "Quillop/Throwaway/DisplayDriver.h"

#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"

#include <QCursor>

#include <algorithm>

namespace quillop {

namespace {

std::shared_ptr<Layer> layerOf(LayerView* canvas) {
    return canvas != nullptr ? canvas->layer() : Layer::make();
}

} // namespace

// `letGo_` is built from `canvasLayer_`, so that member must stay declared before it.
DisplayDriver::DisplayDriver(LayerView* canvas, const QImage& picture, bool stub, CanvasRect hung, double scale,
                             std::function<void()> done)
    : canvas_(canvas), canvasLayer_(layerOf(canvas)), scale_(scale), letGo_(picture, canvasLayer_, stub, hung, scale),
      done_(std::move(done)) {}

DisplayDriver::~DisplayDriver() = default;

void DisplayDriver::startLink() {
    link_ = std::make_unique<DisplayLink>([this](const DisplayLink::Frame& frame) { tick(frame); });
}

void DisplayDriver::tick(const DisplayLink::Frame& frame) {
    if (finished_) return;
    const double now = frame.targetTimestamp;
    if (!start_) start_ = now;
    const double elapsed = now - *start_;
    if (elapsed < LetGo::duration) {
        letGo_.step(elapsed);
        lettingGo(now, elapsed);
        return;
    }
    // There is no return here: the tick that ends the let-go also draws the first `frame`, so no
    // tick passes without one.
    if (!released_) {
        released_ = true;
        letGo_.finish();
        showOwnLayers();
    }
    this->frame(now, elapsed);
}

double DisplayDriver::stepFrom(double now) {
    // With a last step at 10.0 and `now` at 10.3 this gives 0.1; the other 0.2 s are dropped, not
    // caught up later.
    const double dt = std::min(longestStep, now - last_.value_or(now));
    last_ = now;
    return dt;
}

void DisplayDriver::finish() {
    if (finished_) return;
    // Set before the hooks run, so a nested `finish` returns at once.
    finished_ = true;
    link_.reset();
    release();
    // The owner may destroy this driver in `done`: take it out first and touch nothing after it.
    const std::function<void()> done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void DisplayDriver::lettingGo(double, double) {}

void DisplayDriver::release() {}

// `canvas_` is a `QPointer`, so a destroyed view also gives null here.
PaperPanel* DisplayDriver::canvasWindow() const {
    return canvas_ != nullptr ? qobject_cast<PaperPanel*>(canvas_->window()) : nullptr;
}

std::optional<Vec2> DisplayDriver::toCanvas(ScreenPoint point) const {
    const PaperPanel* window = canvasWindow();
    if (window == nullptr) return std::nullopt;
    // The canvas layer's origin is the panel frame's bottom-left corner.
    const ScreenRect frame = window->frame();
    // Only the origin moves, with no flip: with the frame's corner at (200, 100), (250, 130)
    // becomes (50, 30).
    return Vec2{point.x - frame.minX(), point.y - frame.minY()};
}

std::optional<ScreenPoint> DisplayDriver::toScreen(Vec2 point) const {
    const PaperPanel* window = canvasWindow();
    if (window == nullptr) return std::nullopt;
    const ScreenRect frame = window->frame();
    return ScreenPoint{point.x + frame.minX(), point.y + frame.minY()};
}

ScreenPoint DisplayDriver::pointerLocation() {
    return ScreenSpace::fromQt(QCursor::pos(), ScreenSpace::primaryGeometry());
}

} // namespace quillop
