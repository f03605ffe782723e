#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/TimingFunction.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/ScreenPaper/Screens.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace quillop {

namespace {

// The pointer rests this long on a pin before it zooms in; leaving zooms out at once.
constexpr Duration hoverWait = seconds(0.35);
// The window grows for the zoom once the pointer has rested this long, so that a pointer on its way across pins
// has the display grow none of them.
constexpr Duration growWait = seconds(0.1);
// X reports no leave for a pointer that moved away while a menu held it: a zoomed pin looks where the pointer is
// this often, so that it never stays zoomed with the pointer elsewhere.
constexpr Duration zoomedLook = seconds(0.25);
constexpr double zoomSeconds = 0.2;

} // namespace

bool PinPanel::pointerInside() const {
    return sheetFrame().contains(pointer_->location());
}

void PinPanel::checkHover() {
    // A pin hidden behind its swing does not zoom: its window would grow, which costs the display as much as the
    // swing's own frame. It looks again once the swing is gone.
    if (resizing_ || dragging_ || swing_) return;
    if (reframing_) {
        hoverAfterReframe_ = true;
        return;
    }
    hovering_.cancel();
    growing_.cancel();
    const bool inside = pointerInside();
    QPointer<PinPanel> self(this);
    if (inside == (zoom_ > 1)) {
        if (inside)
            hovering_ = frames_.clock().callAfter(zoomedLook, [self] {
                if (self) self->checkHover();
            });
        else
            // A window grown for a zoom that did not come.
            releaseHoldWhenIdle();
        return;
    }
    // The zoom starts in a window that already has its size.
    if (inside)
        growing_ = frames_.clock().callAfter(growWait, [self] {
            if (self && !self->resizing_ && !self->dragging_ && !self->swing_) self->growForZoom();
        });
    hovering_ = frames_.clock().callAfter(inside ? hoverWait : Duration::zero(), [self, inside] {
        if (!self) return;
        PinPanel& panel = *self;
        if (panel.resizing_ || panel.dragging_ || panel.swing_ || panel.pointerInside() != inside) return;
        if (inside && panel.reframing_) {
            panel.zoomWhenGrown_ = true;
            return;
        }
        panel.startZoom(inside ? zoomedIn : 1);
    });
}

void PinPanel::growForZoom() {
    const ScreenRect zoomed = frameRule(anchor_, dots_, zoomedIn, scale_);
    const ScreenSize size = larger(sheet_, {zoomed.width, zoomed.height});
    if (reframing_ ? *reframing_ == size : held_ == size) return;
    QPointer<PinPanel> self(this);
    reframeAhead(size, [self] {
        if (self) self->grownForZoom();
    });
}

void PinPanel::grownForZoom() {
    const bool waited = std::exchange(zoomWhenGrown_, false);
    // A press or a fade came first: the window is the sheet's own again.
    if (dragging_ || swing_ || resizing_) {
        releaseHold(sheet_);
        return;
    }
    if (!pointerInside())
        releaseHoldWhenIdle();
    else if (waited)
        startZoom(zoomedIn);
}

void PinPanel::startZoom(double zoom) {
    resizing_ = true;
    QPointer<PinPanel> self(this);
    animateZoom(zoom, [self] {
        if (!self) return;
        self->resizing_ = false;
        self->checkHover();
    });
}

void PinPanel::animateZoom(double zoom, std::function<void()> done) {
    zoomFrom_ = std::exchange(zoom_, zoom);
    zoomEased_ = 0;
    const double start = frames_.now();
    // The window keeps the larger of its two sizes for the whole zoom, and the sheet eases inside it: a window
    // given a new size at each step costs the display a new picture of all of it in every frame. It takes the
    // sheet's own size again once nothing animates.
    hold(zoomingHold());
    // The size eases from one zoom to the other; the anchor stays put, so the sheet grows around its pin. Its two
    // ends are the picture's frames as it is at each step: a pin turned meanwhile goes on to its turned frame.
    zooming_ = std::make_unique<DisplayLink>([this, start, done](const DisplayLink::Frame& frame) {
        const double t = std::clamp((frame.timestamp - start) / zoomSeconds, 0.0, 1.0);
        zoomEased_ = TimingFunction::easeInEaseOut().value(t);
        applySheet(zoomingSheet());
        if (t < 1) return;
        const std::function<void()> finished = done;
        zooming_.reset();
        releaseHoldWhenIdle();
        finished();
    });
}

ScreenSize PinPanel::zoomingSheet() const {
    const ScreenSize from = sheetAt(zoomFrom_);
    const ScreenSize to = sheetAt(zoom_);
    const double p = zoomEased_;
    return {from.width + (to.width - from.width) * p, from.height + (to.height - from.height) * p};
}

ScreenSize PinPanel::zoomingHold() const {
    return larger(sheetAt(zoomFrom_), sheetAt(zoom_));
}

void PinPanel::settleZoom() {
    if (!zooming_ && held_ == ScreenSize{}) return;
    if (zooming_) {
        zooming_.reset();
        resizing_ = false;
    }
    // The window takes the sheet's frame where the zoom was headed, in one step.
    const ScreenRect headed = frameRule(anchor_, dots_, zoom_, scale_);
    releaseHold({headed.width, headed.height});
}

} // namespace quillop
