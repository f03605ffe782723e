/*
 * Takes the paper off the screen, at once with hide() or by sliding it up with away(), and moves
 * single prints from the strip to a pin. away() empties strip_ while the slide still runs, and
 * endAway() clears the panel only if it is still empty. pin() ends in hide() when it took the last
 * print, otherwise in a new layout.
 */
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/Transaction.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QPointer>

namespace quillop {

void ScreenPaper::hide() {
    if (panel_) panel_->orderOut();
    if (view_ != nullptr) view_->paper()->setContents(QImage());
    target_.reset();
    inside_ = false;
    placeButtons(0);
    zoomed_ = false;
    pull_ = 0;
    dragged_ = 0;
}

void ScreenPaper::away() {
    // An empty strip_ also turns away a second call while the slide is still running.
    if (!panel_ || view_ == nullptr || strip_.isEmpty()) return;
    hovering_.cancel();
    target_.reset();
    placeButtons(0);
    // A zoom that completes later leaves the panel alone.
    ++layouts_;
    dragged_ = 0;

    Layer& paper = *view_->paper();
    paper.removeAllAnimations();
    // The layer still carries the drag offset that follow() gave it, so the slide starts where the
    // paper was let go, although dragged_ is already 0.
    const double y = paper.position().y;
    const double distance = paper.bounds().height + 14;
    {
        Transaction transaction;
        QPointer<ScreenPaper> self(this);
        transaction.setCompletion([self] {
            if (self) self->endAway();
        });
        BasicAnimation up = basicAnimation("position.y", y, y + distance);
        up.duration = 0.3;
        up.timing = TimingFunction::easeIn();
        paper.addAnimation(up, "away");
        paper.setPosition({paper.position().x, y + distance});
    }
    strip_.removeAll();
    pictureIsCurrent_ = false;
}

void ScreenPaper::endAway() {
    // A print that came out meanwhile keeps the paper on the screen.
    if (!strip_.isEmpty()) return;
    if (panel_) panel_->orderOut();
    if (view_ != nullptr) view_->paper()->setContents(QImage());
    zoomed_ = false;
    pull_ = 0;
}

void ScreenPaper::pin(const Hanging& hanging) {
    const std::optional<int> i = index(hanging);
    if (!i) return;
    // The index is kept so that a print that could not be stored goes back between the same
    // neighbours.
    Hanging pinned = strip_.remove(*i);
    const bool stored =
        onPin(pinned.job, pinned.cameOut, std::nullopt, slot_ ? std::optional<Screen>(slot_->screen) : std::nullopt);
    // Not pinned: the print stays where it hung.
    if (!stored) strip_.insert(std::move(pinned), *i);
    pictureIsCurrent_ = false;
    if (strip_.isEmpty())
        hide();
    else
        layout(false);
}

} // namespace quillop
