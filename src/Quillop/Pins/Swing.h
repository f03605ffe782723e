#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Pins/SwingMotion.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace quillop {

class FrameClock;
class Layer;
class LayerView;
class PaperPanel;

// What shows a pin while the user drags it: a copy of its sheet in a window that lets the pointer through (one
// kept for the swings one after another), hanging from the grab point at the window's centre and swaying with the
// pointer's motion, one pendulum step a frame on a display link. The real pin is only moved, never turned. Once let go
// and settled, it shows the pin again, 0.05 s later empties the kept window (or takes its own away) and tells that it
// is done. Main thread only.
class Swing {
public:
    // `sheet` is the copy of the pin's layers; `frame` the pin's frame and `grab` the pointer when the drag
    // began; `scale` the screen's pixels per point. `done` may destroy the swing.
    Swing(std::shared_ptr<Layer> sheet, std::function<void()> showPin, std::function<void()> done,
          const ScreenRect& frame, ScreenPoint grab, double scale, FrameClock& frames);
    ~Swing();
    Swing(const Swing&) = delete;
    Swing& operator=(const Swing&) = delete;

    // The pointer moved: the window follows it at the next frame.
    void setMouse(ScreenPoint mouse);
    // The button went up: the sheet settles upright.
    void release() { motion_.holding = false; }

    // The size in whole points of the window that swings a sheet whose pendulum's window is `reach`: a whole point
    // more, as the window starts at the whole point below the reach's corner.
    static ScreenSize windowSize(const ScreenRect& reach);
    // The largest window that the swing of a pin whose frame is `frame` takes, wherever on it the pin is grabbed.
    static ScreenSize largestWindowSize(const ScreenRect& frame);
    // Readies the kept window for swings whose windows take up to `size`, on the screen of `scale` pixels a point
    // that holds `around`: once `frames` runs no animation, it is shown there, with nothing on it and an empty
    // shape, at least that large, so that a swing that begins later neither shows it nor resizes it. Nothing
    // happens when it is as large already, or is to become so. `whenReady`, if given, is called once the display
    // holds it at that size (at once when it does already, or off X11); or, when half a second passes with the
    // display not at it (animations held it back), without it.
    static void prepare(ScreenSize size, double scale, ScreenPoint around, FrameClock& frames,
                        std::function<void()> whenReady = {});
    // Lets the kept window go, with what it holds on the X server, once no pin is left to swing.
    static void letKeptGo();
    // The kept window, when there is one.
    static PaperPanel* keptWindow();

    const SwingMotion& motion() const { return motion_; }
    const std::shared_ptr<Layer>& sheet() const { return sheet_; }
    PaperPanel& window() const { return *window_; }

private:
    void tick(const DisplayLink::Frame& frame);
    // Moves the window to where the pointer went since the last frame.
    void follow();
    void finish();

    FrameClock& frames_;
    SwingMotion motion_;
    std::shared_ptr<Layer> sheet_;
    std::shared_ptr<PaperPanel> window_;
    // The window's size in whole points.
    ScreenSize size_;
    // The swing's turn at the kept window while it shows in it; 0 when it has a window of its own, or is done.
    std::uint64_t turn_ = 0;
    std::unique_ptr<DisplayLink> link_;
    bool following_ = false;
    std::function<void()> showPin_;
    std::function<void()> done_;
};

} // namespace quillop
