#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/Pins/PinView.h"
#include "Quillop/Pins/Swing.h"
#include "Quillop/ScreenPaper/Screens.h"

#include <QPointer>

#include <cmath>

namespace quillop {

namespace {

// A drag this long, in points, hands the pin over to its swing.
constexpr double swingDistance = 2;

} // namespace

void PinPanel::mouseDown() {
    // A drag and its swing take the sheet's own window: a zoom under way ends where it was headed.
    settleZoom();
    orderFrontRegardless();
    dragging_ = Dragging{pointer_->location(), anchor_};
}

void PinPanel::mouseDragged() {
    if (!dragging_) return;
    const ScreenPoint mouse = pointer_->location();
    if (!swing_ && std::hypot(mouse.x - dragging_->mouse.x, mouse.y - dragging_->mouse.y) >= swingDistance) {
        QPointer<PinPanel> self(this);
        swing_ = std::make_unique<Swing>(
            view_->swingSheet(),
            [self] {
                if (!self) return;
                self->placeHidden();
                self->setAlpha(1);
            },
            [self] {
                if (!self) return;
                self->swing_.reset();
                self->checkHover();
            },
            frame(), dragging_->mouse, scale_, frames_);
        // The pin hides once its swing has had a turn to show.
        frames_.clock().callAfter(Duration::zero(), [self] {
            if (self && self->swing_) self->setAlpha(0);
        });
    }
    // The pin itself follows the pointer (alone below the swing's distance). Hidden behind its swing, its window
    // only takes its place when it shows again: each move of a window costs the display a copy of it.
    anchor_ = {dragging_->anchor.x + mouse.x - dragging_->mouse.x, dragging_->anchor.y + mouse.y - dragging_->mouse.y};
    if (swing_) {
        hiddenMove_ = true;
        swing_->setMouse(mouse);
    } else {
        reframe();
    }
}

void PinPanel::placeHidden() {
    if (hiddenMove_) reframe();
}

void PinPanel::mouseUp() {
    if (!dragging_) return;
    const ScreenPoint started = dragging_->anchor;
    dragging_.reset();
    placeHidden();
    if (swing_) swing_->release();
    if (anchor_.x != started.x || anchor_.y != started.y) onMoved(anchor_, pointer_->location());
    checkHover();
}

} // namespace quillop
