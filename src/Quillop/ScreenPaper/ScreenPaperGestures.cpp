/*
 * Turns the mouse on the paper into actions. The mouse methods pack what lies under the pointer
 * into an event, and gestureEvent() gives it, with a copy of the current state, to
 * PaperGestures::step(), which answers with the next state and a list of effects. apply() then
 * carries out the effects one by one through the other methods of the class. The end of the hold
 * timer enters through gestureEvent() as well.
 */
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/Transaction.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QPointer>

namespace quillop {

namespace {

constexpr double settleSeconds = 0.2;

} // namespace

void ScreenPaper::mouseDown(Vec2 point) {
    PaperGestures::Press press{point};
    // A press that is not taken is still passed on, with no button or print filled in.
    press.taken = !isFeeding_ && !discarding_ && !ripped_ && !strip_.isEmpty();
    if (press.taken && target_ && view_ != nullptr) press.button = view_->buttons().buttonAt(point);
    if (press.taken) press.print = printIndex(point);
    gestureEvent(press);
}

void ScreenPaper::mouseDragged(Vec2 point) {
    gestureEvent(PaperGestures::Drag{point});
}

void ScreenPaper::mouseUp(Vec2 point) {
    PaperGestures::Release release{point};
    if (view_ != nullptr) release.button = view_->buttons().buttonAt(point);
    release.panelHeight = panel_ ? panel_->frame().height : 0;
    gestureEvent(release);
}

void ScreenPaper::gestureEvent(const PaperGestures::Event& event) {
    // The hold timer is no longer pending once it fires; a stopped one never does.
    const bool holding = holding_.isPending() || std::holds_alternative<PaperGestures::HoldElapsed>(event);
    PaperGestures::State state{gesture_, dragged_, holding, target_};
    PaperGestures::Step next = PaperGestures::step(std::move(state), event);
    // Stored before the effects run, because these read the members: follow() places the paper by
    // dragged_, and refresh() changes nothing unless gesture_ is back at NoGesture.
    gesture_ = std::move(next.state.gesture);
    dragged_ = next.state.dragged;
    target_ = std::move(next.state.target);
    for (const PaperGestures::Effect& effect : next.effects) apply(effect);
}

void ScreenPaper::apply(const PaperGestures::Effect& effect) {
    using namespace PaperGestures;
    if (const auto* pressed = std::get_if<ShowPressed>(&effect)) {
        if (view_ == nullptr) return;
        view_->buttons().pressed = pressed->button;
        view_->buttons().refresh();
    } else if (std::holds_alternative<StartHold>(effect)) {
        holding_.cancel();
        QPointer<ScreenPaper> self(this);
        holding_ = clock_.callAfter(seconds(holdSeconds), [self] {
            if (self) self->gestureEvent(HoldElapsed{});
        });
    } else if (std::holds_alternative<StopHold>(effect)) {
        holding_.cancel();
    } else if (std::holds_alternative<PlaceButtons>(effect)) {
        placeButtons(0);
    } else if (std::holds_alternative<Follow>(effect)) {
        follow();
    } else if (const auto* rip = std::get_if<RipAt>(&effect)) {
        ripAt(rip->print, rip->at);
    } else if (const auto* off = std::get_if<LiftOff>(&effect)) {
        // lift() runs the drag to its end before it returns, so effects later in the list wait for
        // the drop.
        lift(off->print, off->at, off->lift);
    } else if (std::holds_alternative<Settle>(effect)) {
        settle();
    } else if (std::holds_alternative<ThrowAll>(effect)) {
        away();
    } else if (const auto* act = std::get_if<Act>(&effect)) {
        buttonAction(act->button, act->print);
    } else if (std::holds_alternative<OfferStyles>(effect)) {
        throwStyleMenu();
    } else if (std::holds_alternative<Refresh>(effect)) {
        refresh();
    }
}

void ScreenPaper::ripAt(int i, Vec2 at) {
    if (i < 0 || i >= strip_.count()) return;
    // lift() takes its own copy of the print, which it needs because it may remove the print from
    // strip_.
    lift(strip_.prints()[std::size_t(i)], at, Lift::rip);
}

void ScreenPaper::settle() {
    if (view_ == nullptr) return;
    Layer& paper = *view_->paper();
    // Read before follow() moves the layer to rest. For paper dragged 30 points up, the animation
    // runs from 30 above the resting place down to it, and pull_ stays as it was.
    const double from = paper.position().y;
    dragged_ = 0;
    Transaction transaction;
    follow();
    BasicAnimation back = basicAnimation("position.y", from, paper.position().y);
    back.duration = settleSeconds;
    back.timing = TimingFunction::easeOut();
    paper.addAnimation(back, "settle");
}

void ScreenPaper::buttonAction(PaperButtons::Button button, const Hanging& print) {
    // Saving leaves the strip alone, while pinning takes the print off it, unless the pin cannot
    // be stored.
    switch (button) {
    case PaperButtons::Button::save:
        savePicture(print);
        break;
    case PaperButtons::Button::pin:
        pin(print);
        break;
    case PaperButtons::Button::shred:
        discard(print, std::nullopt);
        break;
    }
}

} // namespace quillop
