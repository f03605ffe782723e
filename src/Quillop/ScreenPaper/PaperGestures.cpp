/*
 * Decides what pointer events do to the paper. step takes the state by value, lets press, drag or
 * release change it and append effects, and returns both, so nothing here touches a layer or a
 * timer. A press on the paper becomes a push or a pull once it moves far enough; a press on a
 * button ends in an action, a lifted print or the menu of styles. The order of the effects
 * matters, since the caller carries them out one by one.
 */
#include "Quillop/ScreenPaper/PaperGestures.h"

#include <algorithm>
#include <cmath>

namespace quillop::PaperGestures {

namespace {

// Joins several lambdas into one visitor, so std::visit picks the one for the alternative held.
template <class... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
template <class... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

void press(Step& out, const Press& press) {
    State& s = out.state;
    if (!press.taken) return;
    if (s.target && press.button) {
        // The target is copied into the gesture, so the press keeps its print even if the target
        // changes before the release.
        s.gesture = ButtonPress{*press.button, press.point, *s.target};
        out.effects.emplace_back(ShowPressed{*press.button});
        if (*press.button == Button::shred) {
            s.holding = true;
            out.effects.emplace_back(StartHold{});
        }
        return;
    }
    s.gesture = Pressed{press.point, press.print.value_or(0)};
    // Cleared before PlaceButtons is carried out, which is what makes that effect hide the
    // buttons.
    s.target.reset();
    out.effects.emplace_back(PlaceButtons{});
}

void drag(Step& out, Vec2 point) {
    State& s = out.state;
    // The visit runs on a copy of the gesture: the handlers assign s.gesture, which would
    // otherwise destroy the alternative they are still reading.
    std::visit(Overloaded{
                   [&](const Pressed& pressed) {
                       const double dy = point.y - pressed.at.y;
                       // Sideways movement does not count.
                       if (std::abs(dy) < moveStart) return;
                       // The gesture is now a push or a pull, so the repeated call below lands in
                       // that handler and goes no deeper. One quick move of 12 points down thus
                       // tears the print off at once.
                       if (dy > 0)
                           s.gesture = Pushing{pressed.at};
                       else
                           s.gesture = Pulling{pressed.at, pressed.print};
                       // The first step already moves the paper.
                       drag(out, point);
                   },
                   [&](const Pushing& pushing) {
                       // Moving back below the press point leaves the paper at rest, but the
                       // gesture stays a push.
                       s.dragged = std::max(0.0, point.y - pushing.from.y);
                       out.effects.emplace_back(Follow{});
                   },
                   [&](const Pulling& pulling) {
                       const double d = std::max(0.0, pulling.from.y - point.y);
                       if (d >= tearAt) {
                           const int print = pulling.print;
                           s.gesture = NoGesture{};
                           // The paper goes back to its undragged place before the print is torn
                           // off, and with the gesture cleared the coming release does nothing.
                           s.dragged = 0;
                           out.effects.emplace_back(Follow{});
                           out.effects.emplace_back(RipAt{print, point});
                           return;
                       }
                       // A pull of 8 points moves the paper 4 down, and it never gets as far as 6
                       // before the tear.
                       s.dragged = pullFactor * d;
                       out.effects.emplace_back(Follow{});
                   },
                   [&](const ButtonPress& held) {
                       const double distance = std::hypot(point.x - held.at.x, point.y - held.at.y);
                       if (held.button == Button::shred) {
                           // Moving away cancels only the menu: the press goes on, and a release
                           // over the shred button still acts. Checking `holding` sends StopHold
                           // just once.
                           if (distance >= holdSlack && s.holding) {
                               s.holding = false;
                               out.effects.emplace_back(StopHold{});
                           }
                           return;
                       }
                       if (distance < moveStart) return;
                       // Save lifts a copy and pin lifts a pin; shred has returned above. The
                       // button is then shown released before the print's drag starts.
                       const LiftOff lift{held.button == Button::save ? Lift::copy : Lift::pin, held.print, point};
                       s.gesture = NoGesture{};
                       out.effects.emplace_back(ShowPressed{});
                       out.effects.emplace_back(lift);
                   },
                   [](const NoGesture&) {},
               },
               Gesture(s.gesture));
}

void release(Step& out, const Release& release) {
    State& s = out.state;
    // Stopped first, so that the hold can't open the menu after the release.
    if (s.holding) {
        s.holding = false;
        out.effects.emplace_back(StopHold{});
    }
    // Reset ahead of every return below, so each release leaves no gesture behind.
    const Gesture was = std::exchange(s.gesture, NoGesture{});
    if (const auto* held = std::get_if<ButtonPress>(&was)) {
        out.effects.emplace_back(ShowPressed{});
        // Sliding off the button before letting go cancels it, as an empty or different button
        // doesn't match.
        if (release.button == held->button) out.effects.emplace_back(Act{held->button, held->print});
        return;
    }
    if (std::holds_alternative<NoGesture>(was)) return;
    // A click without movement does nothing.
    if (s.dragged == 0) return;
    // Only a push can throw the prints away; a pull that didn't tear, or a shorter push, settles
    // back.
    const bool throws = std::holds_alternative<Pushing>(was) && s.dragged >= pushThreshold(release.panelHeight);
    s.dragged = 0;
    if (throws)
        out.effects.emplace_back(ThrowAll{});
    else
        out.effects.emplace_back(Settle{});
}

} // namespace

double pushThreshold(double panelHeight) {
    // A panel 100 high needs a push of (100 - 44) / 2 = 28 points; from a height of 124 on it is
    // 40.
    return std::min(40.0, (panelHeight - 44) * 0.5);
}

Step step(State state, const Event& event) {
    Step out{std::move(state), {}};
    State& s = out.state;
    std::visit(Overloaded{
                   [&](const Press& p) { press(out, p); },
                   [&](const Drag& d) { drag(out, d.point); },
                   [&](const Release& r) { release(out, r); },
                   [&](const HoldElapsed&) {
                       // A timer that fires after its hold was cancelled is ignored.
                       if (!s.holding) return;
                       s.holding = false;
                       const auto* held = std::get_if<ButtonPress>(&s.gesture);
                       if (held && held->button == Button::shred) out.effects.emplace_back(OfferStyles{held->print});
                   },
                   [&](const MenuClosed&) {
                       // The press that opened the menu is still the gesture; ending it here keeps
                       // a later release from also acting on the print.
                       s.gesture = NoGesture{};
                       out.effects.emplace_back(ShowPressed{});
                       out.effects.emplace_back(Refresh{});
                   },
               },
               event);
    return out;
}

} // namespace quillop::PaperGestures
