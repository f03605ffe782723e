#include "Quillop/Layers/Layer.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QPointer>

namespace quillop {

namespace {

// The pointer rests this long on the paper before it zooms in.
constexpr Duration zoomWait = seconds(0.35);

} // namespace

void ScreenPaper::setZoom(bool want) {
    hovering_.cancel();
    QPointer<ScreenPaper> self(this);
    hovering_ = clock_.callAfter(want ? zoomWait : Duration::zero(), [self, want] {
        if (!self) return;
        ScreenPaper& paper = *self;
        if (paper.isFeeding_ || paper.discarding_ || want == paper.zoomed_ || paper.strip_.isEmpty() ||
            !std::holds_alternative<NoGesture>(paper.gesture_) || paper.ripped_)
            return;
        paper.zoomed_ = want;
        paper.pull_ *= want ? 2 : 0.5;
        // The blank paper above the newest print grows with the zoom.
        if (paper.slot_ && paper.slot_->zoomedLead > 0) paper.pictureIsCurrent_ = false;
        paper.layout(true);
    });
}

void ScreenPaper::scroll(double delta) {
    if (isFeeding_ || strip_.isEmpty() || !std::holds_alternative<NoGesture>(gesture_)) return;
    pull_ -= delta;
    layout(false);
}

void ScreenPaper::refresh() {
    if (!panel_ || !panel_->isVisible()) return;
    const ScreenPoint at = pointer_->location();
    const ScreenRect frame = panel_->frame();
    if (frame.contains(at))
        mouseMoved(Vec2{at.x - frame.minX(), at.y - frame.minY()});
    else
        mouseMoved(std::nullopt);
}

void ScreenPaper::mouseMoved(std::optional<Vec2> point) {
    if (view_ == nullptr) return;
    if (!std::holds_alternative<NoGesture>(gesture_) || ripped_ || discarding_) return;
    const CanvasRect paperFrame = view_->paper()->frame();
    const bool inBand = point && buttonsBand_ && buttonsBand_->contains(point->x, point->y);
    const bool onPaper = point && paperFrame.contains(point->x, point->y);
    if ((inBand || onPaper) != inside_) {
        inside_ = inBand || onPaper;
        setZoom(inside_);
    }
    PaperButtons& buttons = view_->buttons();
    buttons.highlighted = inBand ? buttons.buttonAt(*point) : std::nullopt;
    buttons.refresh();
    // Over the buttons the print they serve stays, even where their band reaches past it.
    if (inBand) return;
    std::optional<Hanging> next;
    if (point && onPaper && !isFeeding_)
        if (const std::optional<int> i = printIndex(*point)) next = strip_.prints()[std::size_t(*i)];
    if (next != target_) {
        target_ = next;
        placeButtons(0.12);
    }
}

void ScreenPaper::screensDidChange() {
    if (strip_.isEmpty() || !slot_) return;
    // The paper stays on its screen while that is connected, with the screen's new measures; else it moves to
    // the main screen.
    std::optional<Screen> screen;
    for (const Screen& s : screens_->all())
        if (s.id == slot_->screen.id) screen = s;
    if (!screen) screen = screens_->main();
    slot_ = Slot::of(screen);
    pictureIsCurrent_ = false;
    layout(false);
}

} // namespace quillop
