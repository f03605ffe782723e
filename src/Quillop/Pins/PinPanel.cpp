#include "Quillop/Pins/PinPanel.h"

#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/Transaction.h"
#include "Quillop/Pins/PinView.h"
#include "Quillop/Pins/Swing.h"
#include "Quillop/ScreenPaper/Screens.h"
#include "Quillop/ScreenPaper/WindowMemory.h"
#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillop {

namespace {

constexpr double fadeInSeconds = 0.25;
constexpr double fadeOutSeconds = 0.2;

} // namespace

PinPanel::PinPanel(std::shared_ptr<const RgbaPicture> picture, double scale, ScreenPoint anchor, FrameClock& frames,
                   std::shared_ptr<Pointer> pointer)
    : PaperPanel(false, Level::desktop), frames_(frames), pointer_(std::move(pointer)), anchor_(anchor),
      scale_(scale), dots_{picture->width(), picture->height()}, view_(new PinView(std::move(picture), scale)) {
    setWindowTitle(QStringLiteral("Quillop pin"));
    setContentView(view_);
    QPointer<PinPanel> self(this);
    view_->onHover = [self](bool) {
        if (self) self->checkHover();
    };
    view_->onMouseDown = [self] {
        if (self) self->mouseDown();
    };
    view_->onMouseDragged = [self] {
        if (self) self->mouseDragged();
    };
    view_->onMouseUp = [self] {
        if (self) self->mouseUp();
    };
    view_->makeMenu = [self] { return self ? self->makeMenu() : std::unique_ptr<QMenu>(); };
    reframe();
}

PinPanel::~PinPanel() {
    hovering_.cancel();
    growing_.cancel();
    if (memory_.valid()) memory_.wait();
}

ScreenRect PinPanel::frameRule(ScreenPoint anchor, PaperPicture::Size dots, double zoom, double scale) {
    const double width = std::ceil(double(dots.width) * 0.5 * zoom * scale) / scale;
    const double height = std::ceil(double(dots.height) * 0.5 * zoom * scale) / scale;
    return {anchor.x - width / 2, anchor.y - height, width, height};
}

void PinPanel::setAnchor(ScreenPoint anchor) {
    anchor_ = anchor;
    reframe();
}

void PinPanel::setMost(std::optional<ScreenSize> most) {
    if (most == most_) return;
    most_ = most;
    reframe();
}

void PinPanel::reframe() {
    hiddenMove_ = false;
    // A zoom under way goes on from where it has come.
    applySheet(zooming_ ? zoomingSheet() : sheetAt(zoom_));
}

ScreenSize PinPanel::sheetAt(double zoom) const {
    const ScreenRect sheet = frameRule(anchor_, dots_, zoom, scale_);
    return {sheet.width, sheet.height};
}

ScreenRect PinPanel::shownFrame(ScreenSize sheet) const {
    ScreenSize shown = sheet;
    if (most_) shown = {std::min(shown.width, most_->width), std::min(shown.height, most_->height)};
    return {anchor_.x - shown.width / 2, anchor_.y - shown.height, shown.width, shown.height};
}

ScreenRect PinPanel::widestFrame() const {
    const ScreenRect sheet = frameRule(anchor_, dots_, zoomedIn, scale_);
    return shownFrame({sheet.width, sheet.height});
}

void PinPanel::applySheet(ScreenSize sheet) {
    sheet_ = sheet;
    // The display is being given another frame: the window takes the sheet where it is once it has it.
    if (reframing_ && !applyingReframe_) return;
    const ScreenRect shown = shownFrame(held_ == ScreenSize{} ? sheet : held_);
    setFrame(shown);
    view_->layout({shown.width, shown.height}, sheet);
}

void PinPanel::hold(ScreenSize size) {
    ++holds_;
    held_ = size;
    applySheet(sheet_);
    // What of the window the sheet leaves shows nothing and lets the pointer through; shaped once the sheet has
    // its place in the grown window.
    view_->setShapedToLayers(true);
}

void PinPanel::releaseHoldWhenIdle() {
    QPointer<PinPanel> self(this);
    frames_.whenIdle([self, turn = holds_] {
        if (self && self->holds_ == turn && !self->zooming_ && !self->reframing_) self->reframeAhead({}, [] {});
    });
}

void PinPanel::reframeAhead(ScreenSize held, std::function<void()> done) {
    if (reframing_) {
        afterReframe_ = [this, held, done = std::move(done)] { reframeAhead(held, done); };
        return;
    }
    const auto apply = [this, held] {
        if (held == ScreenSize{})
            releaseHold(sheet_);
        else
            hold(held);
    };
    const QRect from = pixelRect(frame());
    const QRect to = pixelRect(shownFrame(held == ScreenSize{} ? sheet_ : held));
    QPointer<PinPanel> self(this);
    const auto given = [self, apply, done, before = size()] {
        if (!self) return;
        self->applyingReframe_ = true;
        apply();
        self->applyingReframe_ = false;
        self->memory_ = readyWindowMemory(*self, before, [self, done] {
            self->memory_ = {};
            self->reframing_.reset();
            // Where the sheet went meanwhile.
            self->applySheet(self->sheet_);
            paintAgain(*self);
            done();
            if (!self || self->reframing_) return;
            if (self->afterReframe_)
                std::exchange(self->afterReframe_, {})();
            else if (std::exchange(self->hoverAfterReframe_, false))
                self->checkHover();
        });
    };
    // Without a compositor the display keeps showing just the window's opaque pixels, moved with them, until the
    // window paints again: the view then goes on from that shape.
    const std::optional<QRegion> shown = view_->opaqueShape();
    if (from == to || !isVisible() || !X11WindowState::reframeAroundTop(*this, from, to, shown, given)) {
        apply();
        done();
        return;
    }
    if (shown) view_->opaqueShapeGiven(X11WindowState::keptAroundTop(from.size(), to.size(), shown));
    reframing_ = held;
    // Qt, once it has the new size, would paint the whole window into new memory at once.
    setUpdatesEnabled(false);
}

void PinPanel::releaseHold(ScreenSize sheet) {
    if (held_ == ScreenSize{}) return;
    ++holds_;
    held_ = {};
    // The window first takes the sheet's size, so that no part of it that was never painted shows.
    applySheet(sheet);
    view_->setShapedToLayers(false);
}

double PinPanel::alpha() const {
    return view_->layer()->opacity();
}

void PinPanel::setAlpha(double alpha) {
    view_->layer()->removeAnimation("fade");
    view_->layer()->setOpacity(alpha);
}

void PinPanel::fadeIn() {
    Layer& root = *view_->layer();
    setAlpha(1);
    orderFrontRegardless();
    BasicAnimation fade("opacity", 0.0, 1.0);
    fade.duration = fadeInSeconds;
    root.addAnimation(fade, "fade");
}

void PinPanel::fadeOut(std::function<void()> done) {
    hovering_.cancel();
    growing_.cancel();
    // No more zooming.
    resizing_ = true;
    Layer& root = *view_->layer();
    const double from = root.presentation().opacity;
    Transaction transaction;
    QPointer<PinPanel> self(this);
    transaction.setCompletion([self, done = std::move(done)] {
        if (self) self->orderOut();
        done();
    });
    BasicAnimation fade("opacity", from, 0.0);
    fade.duration = fadeOutSeconds;
    root.addAnimation(fade, "fade");
    root.setOpacity(0);
}

void PinPanel::setPicture(std::shared_ptr<const RgbaPicture> picture) {
    dots_ = {picture->width(), picture->height()};
    view_->setPicture(std::move(picture));
    if (!zooming_) {
        reframe();
        return;
    }
    // A zoom under way goes on from where it has come to the turned sheet's frame, in a window held at the larger of
    // the turned sheet's two frames: it takes that size at once, as the window of a pin at rest takes its turned
    // frame.
    sheet_ = zoomingSheet();
    hold(zoomingHold());
}

void PinPanel::scaleChanged(double scale) {
    scale_ = scale;
    view_->setScale(scale);
    reframe();
}

} // namespace quillop
