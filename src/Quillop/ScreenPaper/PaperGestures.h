#pragma once

#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/Vector.h"
#include "Quillop/ScreenPaper/PaperButtons.h"

#include <optional>
#include <variant>
#include <vector>

namespace quillop {

// The paper's pointer state machine as one pure step: the state and one event in, the new state and what the
// screen paper is to do out. The screen paper looks up what an event needs (the button or print under the
// point, the panel's height) before the step and carries the effects out after it, in order, against the new
// state. Points are the paper view's: points from its bottom-left corner, y upward.
namespace PaperGestures {

using Hanging = PaperStrip::Hanging;
using Button = PaperButtons::Button;

// How a print is taken off the paper by the pointer: torn off, dragged as a copy, or dragged to become a pin.
enum class Lift { rip, copy, pin };

// No gesture.
struct NoGesture {
    bool operator==(const NoGesture&) const = default;
};
// Pressed on the paper, not yet moved 3 points up or down; `print` is the index under the press (0: none).
struct Pressed {
    Vec2 at;
    int print = 0;
    bool operator==(const Pressed&) const = default;
};
// Dragging the paper up, from the press point.
struct Pushing {
    Vec2 from;
    bool operator==(const Pushing&) const = default;
};
// Dragging the paper down, on the print with that index.
struct Pulling {
    Vec2 from;
    int print = 0;
    bool operator==(const Pulling&) const = default;
};
// Pressed on a paper button that serves that print.
struct ButtonPress {
    Button button;
    Vec2 at;
    Hanging print;
    bool operator==(const ButtonPress&) const = default;
};
using Gesture = std::variant<NoGesture, Pressed, Pushing, Pulling, ButtonPress>;

// Vertical movement that turns a press into a push or a pull, and movement that turns a press on the save or pin
// button into a drag.
inline constexpr double moveStart = 3;
// Downward pull that tears the print off.
inline constexpr double tearAt = 12;
// How far the paper follows a downward pull.
inline constexpr double pullFactor = -0.5;
// How long the shred button is held for the menu of throw styles, and the movement that cancels that menu.
inline constexpr double holdSeconds = 0.45;
inline constexpr double holdSlack = 8;

// The upward push that throws every print away on release, for a panel that high.
double pushThreshold(double panelHeight);

struct State {
    Gesture gesture;
    // Points the paper is moved from its rest by the drag: positive up, negative down.
    double dragged = 0;
    // The shred button's hold timer is pending.
    bool holding = false;
    // The print that the paper buttons serve.
    std::optional<Hanging> target;
    bool operator==(const State&) const = default;
};

// A press that is not a context-menu click. `taken` is false while the paper feeds, discards, drags a lifted
// print or holds nothing: the press is dropped. `button` is the paper button under the point while a target is
// set; `print` the index of the print under the point.
struct Press {
    Vec2 point{};
    bool taken = true;
    std::optional<Button> button = std::nullopt;
    std::optional<int> print = std::nullopt;
};
// The pointer moved with the button down.
struct Drag {
    Vec2 point;
};
// The button is released; `button` is the paper button under the release point, `panelHeight` the paper panel's
// height (0 without a panel).
struct Release {
    Vec2 point{};
    std::optional<Button> button = std::nullopt;
    double panelHeight = 0;
};
// The shred button's hold timer fired.
struct HoldElapsed {};
// The menu of throw styles closed, whether a style was chosen or not.
struct MenuClosed {};
using Event = std::variant<Press, Drag, Release, HoldElapsed, MenuClosed>;

// The buttons show this one held down (none: none) and redraw.
struct ShowPressed {
    std::optional<Button> button;
    bool operator==(const ShowPressed&) const = default;
};
// Starts (or restarts) the shred button's hold timer.
struct StartHold {
    bool operator==(const StartHold&) const = default;
};
// Stops the hold timer.
struct StopHold {
    bool operator==(const StopHold&) const = default;
};
// Places the buttons again at once (with the target cleared, that hides them).
struct PlaceButtons {
    bool operator==(const PlaceButtons&) const = default;
};
// Moves the paper to where the pull and `dragged` put it, without animation.
struct Follow {
    bool operator==(const Follow&) const = default;
};
// Tears off the print at that index, when the strip still has one there, and starts its drag from the pointer
// `at`.
struct RipAt {
    int print = 0;
    Vec2 at;
    bool operator==(const RipAt&) const = default;
};
// Lifts that print off as a copy or a pin and starts its drag from the pointer `at`.
struct LiftOff {
    Lift lift = Lift::copy;
    Hanging print;
    Vec2 at;
    bool operator==(const LiftOff&) const = default;
};
// Lets the paper spring back from where it shows to its rest (`dragged` is already 0).
struct Settle {
    bool operator==(const Settle&) const = default;
};
// Every print is thrown away.
struct ThrowAll {
    bool operator==(const ThrowAll&) const = default;
};
// What a released paper button does for its print.
struct Act {
    Button button;
    Hanging print;
    bool operator==(const Act&) const = default;
};
// Opens the menu of throw styles for that print.
struct OfferStyles {
    Hanging print;
    bool operator==(const OfferStyles&) const = default;
};
// Reads the pointer again, as if it had just moved.
struct Refresh {
    bool operator==(const Refresh&) const = default;
};
using Effect = std::variant<ShowPressed, StartHold, StopHold, PlaceButtons, Follow, RipAt, LiftOff, Settle, ThrowAll,
                            Act, OfferStyles, Refresh>;

struct Step {
    State state;
    std::vector<Effect> effects;
};

// One event on the state.
Step step(State state, const Event& event);

} // namespace PaperGestures

} // namespace quillop
