#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PaperModels/Vector.h"
#include "PrintRendering/PrintJob.h"
#include "Quillop/Layers/Animation.h"
#include "Quillop/ScreenPaper/PaperActions.h"
#include "Quillop/ScreenPaper/PaperButtons.h"
#include "Quillop/ScreenPaper/PaperSlot.h"
#include "Quillop/ScreenPaper/Screens.h"
#include "Runtime/Clock.h"
#include "Runtime/Time.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class QDrag;
class QMenu;

namespace quillop {

class FrameClock;
class LayerView;
class PaperPanel;
class PaperView;

// The virtual printers' paper: every print to a virtual printer comes out of the top of the screen and hangs
// there, newest at the top, in one strip of paper. It zooms to twice its size while the pointer rests on it,
// scrolls up into the top edge when it is longer than the screen, follows the screens as they change, and can
// slide away all at once. One object for the life of the application, on the main thread; its panel is made
// for the first print and kept.
//
// Geometry is in points of the global screen space (y upward, origin at the primary screen's bottom-left
// corner); the paper view's points count from the panel's bottom-left corner, y upward.
class ScreenPaper final : public QObject {
    Q_OBJECT
public:
    using Slot = PaperSlot;
    using Hanging = PaperStrip::Hanging;

    // The pointer gesture under way on the paper.
    struct NoGesture {
        bool operator==(const NoGesture&) const = default;
    };
    // Pressed on the paper, not yet moved 3 points up or down; `print` is the index under the press.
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
        PaperButtons::Button button;
        Vec2 at;
        Hanging print;
        bool operator==(const ButtonPress&) const = default;
    };
    using Gesture = std::variant<NoGesture, Pressed, Pushing, Pulling, ButtonPress>;

    // A print lifted off the paper and dragged away: how, which, where it was, and what is dragged.
    struct Ripped {
        enum class Lift { rip, copy, pin };
        Lift lift = Lift::rip;
        Hanging hanging;
        int index = 0;
        // Prints on the strip right after the lift.
        int count = 0;
        // The picture file the drag offers; none for a pin.
        std::optional<QString> file;
        QImage picture;
        QImage pinned;
        // From the pointer to the top centre of the dragged picture.
        Vec2 toAnchor;
        bool pinning = false;
    };

    // The paper with nothing hanging, on the application's screens and pointer. `clock` times the hover, and
    // `frames` is the frame clock its animations run on; both outlive it.
    ScreenPaper(Clock& clock, FrameClock& frames, QObject* parent = nullptr);
    // The same on screens and a pointer of the caller's.
    ScreenPaper(Clock& clock, FrameClock& frames, std::unique_ptr<Screens> screens, std::unique_ptr<Pointer> pointer,
                QObject* parent = nullptr);
    ~ScreenPaper() override;

    // Hangs the job at the top of the paper and feeds it out of the top edge of the screen; returns when the
    // feed has run, or when a later print's feed took its place. Returns at once when there is no screen.
    QCoro::Task<> show(PrintJob job);

    PaperActions actions;
    // Pins a print to the desktop: its job, when it came out, where it was dropped (none: the default place) and
    // the screen (none: the pins choose). Answers whether the pin was stored; until the application sets it,
    // nothing is, and a print taken off for it hangs again.
    std::function<bool(PrintJob, Date, std::optional<ScreenPoint>, std::optional<Screen>)> onPin =
        [](PrintJob, Date, std::optional<ScreenPoint>, std::optional<Screen>) { return false; };

    // The panel and its view, made and wired the first time.
    std::pair<PaperPanel*, PaperView*> makePanel();

    // Sizes and places the panel and the paper; `animated` for a change of zoom.
    void layout(bool animated);
    // The end of a zoom animation with no layout since: the panel takes its final frame.
    void finishZoom(const ScreenRect& frame);
    // Shows the paper buttons beside the print under the pointer, sliding for `slide` seconds, or hides them.
    void placeButtons(double slide);
    // Reads the pointer again, as if it had just moved.
    void refresh();
    // Zooms in once the pointer has rested 0.35 s, or out at once; a later call cancels a pending one.
    void setZoom(bool want);
    // Pulls the strip up by `delta` points (down for a negative delta), within what the screen allows.
    void scroll(double delta);
    void screensDidChange();
    // Puts the paper's top where the pull and a gesture's drag put it, without animation.
    void follow();
    // Takes the paper off the screen once the strip is empty.
    void hide();
    // Every print flies up into the top edge and the strip empties.
    void away();
    // The print under a point of the view: the newest above the paper, the oldest below it.
    std::optional<int> printIndex(Vec2 point) const;
    std::optional<int> index(const Hanging& hanging) const;
    // Takes the print off the strip and hands it to `onPin`; a print that could not be pinned hangs again where
    // it was.
    void pin(const Hanging& hanging);
    // The context menu at a point of the view: the print's actions when one lies there, throwing away and the
    // history; none while nothing hangs or a lifted print is dragged.
    std::unique_ptr<QMenu> menu(Vec2 point);
    // The pointer moved over the view (none: it left): zoom, buttons and the print they serve follow it.
    void mouseMoved(std::optional<Vec2> point);
    // The blank rows above the newest print.
    int topRows() const;

    // For the throw-away animations: a transparent panel that lets the pointer through, over the slot's screen
    // from `left` to `right` and from its bottom up to the slot's top, not yet shown; and its view.
    struct Canvas {
        std::unique_ptr<PaperPanel> panel;
        LayerView* view = nullptr;
    };
    static Canvas makeCanvas(const Slot& slot, double left, double right);
    // The part of a print's picture (shown in `frame`) above the bottom of the slot's screen, with 10 points
    // more, and its frame.
    static std::pair<std::optional<RgbaPicture>, ScreenRect> visiblePart(const std::optional<RgbaPicture>& picture,
                                                                         const ScreenRect& frame, const Slot& slot);
    static BasicAnimation basicAnimation(std::string_view keyPath, std::optional<AnimationValue> from,
                                         std::optional<AnimationValue> to);
    // The picture with the pin head drawn 28 dots below its top, centred; none without the pin head.
    static std::optional<QImage> pinnedPicture(const QImage& picture, double pixelsPerPoint, double pointsPerDot);
    // Swaps what a drag shows, keeping where it is held.
    static void setDragImage(QDrag& drag, const QImage& image);

    // State, for the views and the tests.
    const PaperStrip& strip() const { return strip_; }
    const std::optional<Slot>& slot() const { return slot_; }
    PaperPanel* panel() const { return panel_.get(); }
    PaperView* view() const { return view_; }
    bool zoomed() const { return zoomed_; }
    bool isZooming() const { return zooming_; }
    double pull() const { return pull_; }
    bool isFeeding() const { return isFeeding_; }
    bool isInside() const { return inside_; }
    const std::optional<Hanging>& target() const { return target_; }
    const std::optional<CanvasRect>& buttonsBand() const { return buttonsBand_; }
    int layouts() const { return layouts_; }
    // The strip picture the paper shows: the full one, or its half on a screen of less than a pixel a dot.
    const QImage& shownPicture() const { return shownPicture_; }

private:
    // The strip's pictures: one pixel a dot, and its half made when needed; the images share the pixels.
    struct Picture {
        std::shared_ptr<const RgbaPicture> pixels;
        QImage full;
        QImage half;
    };
    // The screen for a paper that starts afresh: the main one, else the first.
    std::optional<Screen> startingScreen() const;
    const QImage& chosenPicture();
    void zoomDone(int generation, const ScreenRect& frame);
    void endAway();

    Clock& clock_;
    FrameClock& frames_;
    std::unique_ptr<Screens> screens_;
    std::unique_ptr<Pointer> pointer_;

    PaperStrip strip_;
    std::optional<Slot> slot_;
    std::unique_ptr<PaperPanel> panel_;
    PaperView* view_ = nullptr;
    bool zoomed_ = false;
    double pull_ = 0;
    bool isFeeding_ = false;
    // Feeds started; a feed that ends while a later one runs leaves the paper feeding.
    int feeds_ = 0;
    bool pictureIsCurrent_ = false;
    Picture picture_;
    int layouts_ = 0;
    TimerHandle hovering_;
    bool inside_ = false;
    std::optional<Hanging> target_;
    std::optional<CanvasRect> buttonsBand_;
    QImage shownPicture_;
    bool discarding_ = false;
    Gesture gesture_;
    double dragged_ = 0;
    std::optional<Ripped> ripped_;
    bool screensChanged_ = false;
    bool zooming_ = false;
};

} // namespace quillop
