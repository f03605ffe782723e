/*
 * Builds the paper's fixed parts and answers where things lie on it. The constructors take the
 * screens and the pointer as objects, so others can stand in for Qt's. makePanel creates the panel
 * and view once and routes the view's closures back to this object; from then on display changes
 * reach screensDidChange. topRows, index and printIndex are lookups that read the slot, the strip
 * and the paper layer without changing them.
 */
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include "PrintRendering/PaperModels/RandomSource.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/ScreenPaper/DragFollower.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/QtScreens.h"

#include <QDrag>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace quillop {

ScreenPaper::ScreenPaper(Clock& clock, FrameClock& frames, QObject* parent)
    : ScreenPaper(clock, frames, std::make_unique<QtScreens>(), std::make_unique<QtPointer>(), parent) {}

ScreenPaper::ScreenPaper(Clock& clock, FrameClock& frames, std::unique_ptr<Screens> screens,
                         std::unique_ptr<Pointer> pointer, QObject* parent)
    : QObject(parent), random(&systemRandom()), clock_(clock), frames_(frames), screens_(std::move(screens)),
      pointer_(std::move(pointer)) {
    runDrag = [](QDrag& drag, Qt::DropActions offered) {
        // Returns only when the drag is over. QDrag's target is an object of this application, so
        // null means that the drop went elsewhere or nowhere.
        const Qt::DropAction action = drag.exec(offered, Qt::CopyAction);
        return DragResult{action, drag.target() != nullptr};
    };
}

ScreenPaper::~ScreenPaper() {
    // Cancelled so that neither timer is left pending for an object that is gone.
    hovering_.cancel();
    holding_.cancel();
}

std::pair<PaperPanel*, PaperView*> ScreenPaper::makePanel() {
    if (panel_ && view_ != nullptr) return {panel_.get(), view_};
    panel_ = std::make_unique<PaperPanel>();
    auto* view = new PaperView();
    // The closures check this pointer at each call, so an event that comes after the paper object
    // is gone does nothing and asks for no menu.
    QPointer<ScreenPaper> self(this);
    view->onMouseMoved = [self](std::optional<Vec2> point) {
        if (self) self->mouseMoved(point);
    };
    view->onScroll = [self](double delta) {
        if (self) self->scroll(delta);
    };
    view->onMouseDown = [self](Vec2 point) {
        if (self) self->mouseDown(point);
    };
    view->onMouseDragged = [self](Vec2 point) {
        if (self) self->mouseDragged(point);
    };
    view->onMouseUp = [self](Vec2 point) {
        if (self) self->mouseUp(point);
    };
    view->makeMenu = [self](Vec2 point) { return self ? self->menu(point) : std::unique_ptr<QMenu>(); };
    // The panel owns the view from here; view_ only borrows it and must not delete it.
    panel_->setContentView(view);
    view_ = view;
    // The screens tell of every change; the paper follows them while it hangs.
    if (!screensChanged_) {
        // Guards against a second connection, which would run screensDidChange twice for each
        // change.
        screensChanged_ = true;
        connect(screens_.get(), &Screens::changed, this, &ScreenPaper::screensDidChange);
    }
    return {panel_.get(), view_};
}

std::optional<Screen> ScreenPaper::startingScreen() const {
    if (std::optional<Screen> main = screens_->main()) return main;
    const std::vector<Screen> all = screens_->all();
    if (all.empty()) return std::nullopt;
    return all.front();
}

int ScreenPaper::topRows() const {
    if (!slot_) return 0;
    // On a screen without a housing, lead is 12 and zoomedLead is 36: 12 rows normally, 48 when
    // zoomed.
    return slot_->lead + (zoomed_ ? slot_->zoomedLead : 0);
}

std::optional<int> ScreenPaper::index(const Hanging& hanging) const {
    const auto& prints = strip_.prints();
    const auto found = std::find(prints.begin(), prints.end(), hanging);
    if (found == prints.end()) return std::nullopt;
    return int(found - prints.begin());
}

std::optional<int> ScreenPaper::printIndex(Vec2 point) const {
    if (!slot_ || view_ == nullptr) return std::nullopt;
    const Layer& paper = *view_->paper();
    // From the view's coordinates into the paper layer's, where y also runs upward; the
    // subtraction below turns it into a distance from the top.
    const double y = paper.convertPointFrom(point, *view_->layer()).y;
    const double height = paper.bounds().height;
    // Working with a fraction keeps the zoom out of the sum: y 150 on a paper 200 high gives 0.25,
    // which is row 100 of a 400-row strip. The lower bound of 1 avoids dividing by zero while the
    // paper has no height.
    const double fraction = (height - y) / std::max(1.0, height);
    const int T = topRows();
    return strip_.indexAt(int(strip_.length(T) * fraction), T);
}

} // namespace quillop
