#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <optional>

namespace quillop {

// The pendulum of a dragged pin: the sheet hangs from the point where it was grabbed and tilts with the
// sideways speed of the pointer relative to its lever, within ±0.35 radians; once let go, it settles upright
// as a damped spring. A plain value, stepped once a frame. Points of the global screen space, y upward; a
// positive angle turns the sheet anticlockwise.
struct SwingMotion {
    // Most tilt while held, in radians.
    static constexpr double maxTilt = 0.35;
    // Spring and damping, per second squared and per second.
    static constexpr double spring = 160;
    static constexpr double damping = 11;
    // The most the sheet turns either way: the pointer tilts it towards 0.35 radians at most, and the spring,
    // even pumped at its own pace, overshoots that by less than the rest.
    static constexpr double widestTurn = 0.6;

    // The pendulum of a pin whose frame was `frame` when it was grabbed at `grab`.
    SwingMotion(const ScreenRect& frame, ScreenPoint grab);

    // The window of the pendulum of a pin whose frame is `frame`, grabbed at `grab`: what `window` holds.
    static ScreenRect windowOf(const ScreenRect& frame, ScreenPoint grab);

    // The step for a frame to be shown at `targetTimestamp` (seconds); true once the sheet has come to rest
    // after the pointer let go.
    bool step(double targetTimestamp);
    // The step in seconds for the time between two frames: 1/240 s at least, 0.05 s at most.
    static double stepSeconds(double raw);
    // Where the tilt heads for now: 0 once let go.
    double targetAngle() const;
    bool atRest() const;

    // From the centre of the pin's frame to the grab point, and half the frame's diagonal (at least 1).
    Vec2 lever;
    double reach = 1;
    // The window that shows the swinging sheet, as offsets from the grab point: the part of the screen that the
    // sheet covers turned about it by up to `widestTurn` either way, with a margin for its shadow. The window
    // takes no more of the screen than the sheet can reach, however long it is.
    ScreenRect window;
    // The pointer now and at the previous step.
    Vec2 mouse;
    Vec2 last;
    // Smoothed pointer velocity in points per second.
    Vec2 velocity;
    double angle = 0;
    // Radians per second.
    double spin = 0;
    // The target time of the previous step; none before the first.
    std::optional<double> time;
    bool holding = true;
};

} // namespace quillop
