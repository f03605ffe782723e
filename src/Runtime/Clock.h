#pragma once

#include "Runtime/Cancellation.h"
#include "Runtime/Time.h"

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>

namespace quillop {

// A pending call-after. Cancelling it (from any thread) guarantees the callback has not run and will not.
class TimerHandle {
public:
    TimerHandle() = default;
    // True when this call cancelled the callback; false when it had already run or been cancelled.
    bool cancel();
    bool isPending() const;

    // For clock implementations: the shared flag that decides between the callback and cancel, and what a
    // clock does to release a cancelled timer (it runs on the cancelling thread).
    struct State {
        std::atomic<bool> settled{false};
        std::function<void()> onCancelled;
    };
    explicit TimerHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // Claims the right to run the callback: true exactly once, and never after cancel().
    static bool claim(const std::shared_ptr<State>& state) { return !state->settled.exchange(true); }

private:
    std::shared_ptr<State> state_;
};

// Every wait in the system goes through a Clock: the application's runs on the system's monotonic clock
// (counting suspend) with Qt timers, tests use a VirtualClock on which long waits finish at once.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time, for intervals and deadlines.
    virtual Instant now() const = 0;
    // The wall-clock date, for records that carry dates.
    virtual Date date() const = 0;

    // Calls `callback` once after `delay`, on the thread that called callAfter (which must run a Qt event loop
    // for the real clock). Zero or negative delays run at the next turn, never inside this call.
    virtual TimerHandle callAfter(Duration delay, std::function<void()> callback) = 0;

    // An awaitable that suspends the calling coroutine for `delay`. It resumes early when `cancel` fires;
    // `co_await` yields true when the whole delay passed and false when it was cancelled.
    class SleepAwaiter;
    SleepAwaiter sleep(Duration delay, Cancellation cancel = {});
};

class Clock::SleepAwaiter {
public:
    SleepAwaiter(Clock& clock, Duration delay, Cancellation cancel)
        : clock_(clock), delay_(delay), cancel_(std::move(cancel)) {}

    bool await_ready() const noexcept { return cancel_.isCancelled(); }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return state_ ? state_->completed : false; }

private:
    struct State {
        std::coroutine_handle<> handle;
        std::atomic<bool> resumed{false};
        bool completed = false;
        TimerHandle timer;
        Cancellation::CallbackId cancelId = 0;
    };
    Clock& clock_;
    Duration delay_;
    Cancellation cancel_;
    std::shared_ptr<State> state_;
};

inline Clock::SleepAwaiter Clock::sleep(Duration delay, Cancellation cancel) {
    return SleepAwaiter(*this, delay, std::move(cancel));
}

} // namespace quillop
