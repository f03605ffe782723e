#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/Transaction.h"
#include "Quillop/ScreenPaper/PaperGeometry.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QPointer>

#include <coroutine>

namespace quillop {

namespace {

// Resumes the awaiting coroutine when `done` is called: by a transaction's completion, once its animation
// has run or has been taken off the layer.
class Completion {
public:
    Completion() : state_(std::make_shared<State>()) {}

    std::function<void()> done() const {
        return [state = state_] {
            state->finished = true;
            if (std::coroutine_handle<> waiting = std::exchange(state->waiting, {})) waiting.resume();
        };
    }

    bool await_ready() const noexcept { return state_->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state_->waiting = handle; }
    void await_resume() const noexcept {}

private:
    struct State {
        bool finished = false;
        std::coroutine_handle<> waiting;
    };
    std::shared_ptr<State> state_;
};

} // namespace

QCoro::Task<> ScreenPaper::show(PrintJob job) {
    QPointer<ScreenPaper> self(this);
    // A paper that starts afresh hangs on the main screen; prints that come while others hang keep their slot.
    if (strip_.isEmpty() || !slot_) slot_ = Slot::of(startingScreen());
    if (!slot_) co_return;

    makePanel();
    const bool wasEmpty = strip_.isEmpty();
    gesture_ = NoGesture{};
    dragged_ = 0;
    target_.reset();
    const int printRows = int(job.rows.size());
    strip_.hang(std::move(job), clock_.date());
    pictureIsCurrent_ = false;

    const int rows = PaperGeometry::feedRows(wasEmpty, strip_.length(topRows()), slot_->lead, printRows);
    isFeeding_ = true;
    const int feed = ++feeds_;
    pull_ = 0;
    // The paper stands where it ends, the new print at its top; the feed starts it raised by the new part,
    // which hides above the panel's top edge, and slides it down at 80 rows a second.
    layout(false);
    if (!panel_->isVisible()) panel_->orderFrontRegardless();
    Layer& paper = *view_->paper();
    const double y = paper.position().y;
    const double shift = rows * 0.5 * (zoomed_ ? 2 : 1);

    Completion fed;
    {
        Transaction transaction;
        transaction.setCompletion(fed.done());
        BasicAnimation slide = basicAnimation("position.y", y + shift, y);
        slide.duration = PaperGeometry::feedSeconds(rows);
        slide.timing = TimingFunction::linear();
        paper.addAnimation(slide, "feed");
    }
    co_await fed;

    // A later print took this feed's place: the paper goes on feeding until the last one ends.
    if (!self || feed != self->feeds_) co_return;
    self->isFeeding_ = false;
    self->refresh();
}

} // namespace quillop
