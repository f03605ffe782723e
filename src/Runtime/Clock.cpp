#include "Runtime/Clock.h"

namespace quillop {

bool TimerHandle::cancel() {
    if (!state_ || !claim(state_)) return false;
    // Only the canceller reaches this, once; the clock set the hook before handing out the handle.
    if (auto release = std::move(state_->onCancelled)) release();
    return true;
}

bool TimerHandle::isPending() const {
    return state_ && !state_->settled.load();
}

void Clock::SleepAwaiter::await_suspend(std::coroutine_handle<> handle) {
    state_ = std::make_shared<State>();
    state_->handle = handle;
    auto state = state_;
    Cancellation cancel = cancel_;
    Clock* clock = &clock_;
    state->timer = clock_.callAfter(delay_, [state, cancel] {
        if (state->resumed.exchange(true)) return;
        cancel.removeCallback(state->cancelId);
        state->completed = true;
        state->handle.resume();
    });
    // A cancel resumes the sleeper from the clock's next turn rather than inside the canceller's call, so
    // the canceller finishes its own step first. The timer decides the race: whichever claims it first wins.
    state->cancelId = cancel_.onCancel([state, clock] {
        if (!state->timer.cancel()) return;
        clock->callAfter(Duration::zero(), [state] {
            if (state->resumed.exchange(true)) return;
            state->completed = false;
            state->handle.resume();
        });
    });
}

} // namespace quillop
