#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Runtime/Clock.h"

#include <QMenu>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace quillop {

class DisplayLink;
class FrameClock;
class PinView;
class Pointer;
class Swing;

// The window of one desktop pin: a sheet of paper on the desktop, below other windows on every workspace,
// that never takes the keyboard focus. It hangs from its anchor, the top centre of its frame, and keeps the
// anchor wherever its size changes: it zooms to twice its size while the pointer rests on it 0.35 s (once its
// swing is gone), moves with a drag (a swinging copy of the sheet showing meanwhile), turns and fades. Its frame
// follows one rule: the picture at half a point a pixel times the zoom, raised to whole device pixels. While the
// pointer rests on it before a zoom, the window grows to the zoomed frame; through the zoom it keeps the larger of
// its two frames, shaped to the sheet that eases inside it, and it takes the sheet's frame again once nothing
// animates. Its time runs on the frame clock. Main thread only.
class PinPanel final : public PaperPanel {
    Q_OBJECT
public:
    // Where a drag began: the pointer and the anchor.
    struct Dragging {
        ScreenPoint mouse;
        ScreenPoint anchor;
    };

    // A hidden panel for the sheet picture at one pixel a dot on a screen of `scale` pixels a point; the owner
    // shows it. `frames` and `pointer` outlive it.
    PinPanel(std::shared_ptr<const RgbaPicture> picture, double scale, ScreenPoint anchor, FrameClock& frames,
             std::shared_ptr<Pointer> pointer);
    ~PinPanel() override;

    // After a drag that moved the pin: its anchor and the pointer.
    std::function<void(ScreenPoint, ScreenPoint)> onMoved = [](ScreenPoint, ScreenPoint) {};
    std::function<std::unique_ptr<QMenu>()> makeMenu = [] { return std::unique_ptr<QMenu>(); };

    // The zoom of a pin that the pointer rests on.
    static constexpr double zoomedIn = 2;

    // The frame of a pin with that anchor and picture size at a zoom and a screen's scale: the whole sheet.
    static ScreenRect frameRule(ScreenPoint anchor, PaperPicture::Size dots, double zoom, double scale);
    // The largest window the pin may take, the visible part of its screen: a sheet larger than that shows only
    // as much of itself, hanging from its pin head, as fits. None: no bound.
    void setMost(std::optional<ScreenSize> most);
    const std::optional<ScreenSize>& most() const { return most_; }

    // The largest frame the pin takes: zoomed in, within its bound. Its swing's window is the largest for it.
    ScreenRect widestFrame() const;
    // The frame of the sheet as it shows now. The window's frame is larger while a zoom holds it at the larger of
    // its two sizes.
    ScreenRect sheetFrame() const { return shownFrame(sheet_); }

    ScreenPoint anchor() const { return anchor_; }
    // Moves the pin to hang from another point, at its zoom now.
    void setAnchor(ScreenPoint anchor);
    double scale() const { return scale_; }
    PaperPicture::Size dots() const { return dots_; }
    PinView* view() const { return view_; }
    double zoom() const { return zoom_; }
    bool isResizing() const { return resizing_; }
    const std::optional<Dragging>& dragging() const { return dragging_; }
    Swing* swing() const { return swing_.get(); }
    // How opaque the whole pin is (its own alpha, not an animation's).
    double alpha() const;
    void setAlpha(double alpha);

    // Shows it, fading in over 0.25 s.
    void fadeIn();
    // Fades it out over 0.2 s, then takes it off the screen and calls `done`.
    void fadeOut(std::function<void()> done);
    // A new picture after a turn: the frame takes its size around the same anchor, the sheet cross-fades.
    void setPicture(std::shared_ptr<const RgbaPicture> picture);
    // The screen's scale changed: the frame is worked out again.
    void scaleChanged(double scale);

    // Zooms in after the pointer rested 0.35 s on the pin, or out at once once it left.
    void checkHover();
    void mouseDown();
    void mouseDragged();
    void mouseUp();

private:
    // Sets the frame by the rule at the zoom now.
    void reframe();
    // Shows the sheet at a size, in a window as large as it or as the bound allows, around the anchor.
    void applySheet(ScreenSize sheet);
    // That window.
    ScreenRect shownFrame(ScreenSize sheet) const;
    // Puts the window where the pin moved while its swing hid it.
    void placeHidden();
    // Grows the window to the zoomed sheet's frame, held, while the pointer rests on the pin before its zoom.
    void growForZoom();
    // The window has grown for a zoom: the zoom starts, if its wait is over and the pointer still rests there.
    void grownForZoom();
    void startZoom(double zoom);
    void animateZoom(double zoom, std::function<void()> done);
    // The size of the sheet at a zoom, by the rule.
    ScreenSize sheetAt(double zoom) const;
    // The sheet of a zoom under way, as far as it has come, and the window it holds: the larger of its two frames.
    // Both go by the picture as it is now.
    ScreenSize zoomingSheet() const;
    ScreenSize zoomingHold() const;
    // Gives the window the frame of a hold at `held` (none: the sheet's own) on the display first, and in Qt once
    // the display has it, with the window's new memory readied off the main thread before it paints again; then
    // `done`. A large translucent window's new size costs the display tens of milliseconds, and the first paint of
    // its new memory as much again: so they hold up neither the main thread nor an animation. The window keeps its
    // frame in Qt until then. One asked for meanwhile follows.
    void reframeAhead(ScreenSize held, std::function<void()> done);
    // Holds the window at the size it takes for a sheet of `size`, shaped to the sheet shown within it.
    void hold(ScreenSize size);
    // Gives the window the sheet's own size again (ahead, as above), at the next turn that no animation holds.
    void releaseHoldWhenIdle();
    // At once, the sheet then shown at `sheet`.
    void releaseHold(ScreenSize sheet);
    // Ends a zoom at once where it was headed, and the hold with it.
    void settleZoom();
    bool pointerInside() const;

    FrameClock& frames_;
    std::shared_ptr<Pointer> pointer_;
    ScreenPoint anchor_;
    double scale_;
    PaperPicture::Size dots_;
    std::optional<ScreenSize> most_;
    // The sheet's size as shown now.
    ScreenSize sheet_;
    PinView* view_;
    double zoom_ = 1;
    // The zoom that a zoom under way started from, and how far it has eased from there to `zoom_` (0 to 1).
    double zoomFrom_ = 1;
    double zoomEased_ = 0;
    TimerHandle hovering_;
    TimerHandle growing_;
    bool resizing_ = false;
    std::unique_ptr<DisplayLink> zooming_;
    std::optional<Dragging> dragging_;
    std::unique_ptr<Swing> swing_;
    // The pin moved while hidden, and its window is still where it was.
    bool hiddenMove_ = false;
    // The sheet size the window is held at (none: the sheet's own), and a count of the holds, so that a release
    // asked for one leaves a later one alone.
    ScreenSize held_;
    std::uint64_t holds_ = 0;
    // The hold that the window is being given ahead, and what follows. The window takes no other frame
    // meanwhile, and the sheet's is given it at the end.
    std::optional<ScreenSize> reframing_;
    bool applyingReframe_ = false;
    std::function<void()> afterReframe_;
    // The window's new memory being readied: the window waits for it before it goes.
    std::shared_future<void> memory_;
    // The hover's wait ended while the window still grew for the zoom.
    bool zoomWhenGrown_ = false;
    // The pointer came or went while the display was being given a frame: asking the display where the pointer is
    // would wait for that, so the hover is looked at once the window has its frame.
    bool hoverAfterReframe_ = false;
};

} // namespace quillop
