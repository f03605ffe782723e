#pragma once

#include "Runtime/Clock.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace quillop {

class DisplayLink;
class Layer;
class LayerHost;
class Transaction;
struct TransactionState;

// The one clock of every animation on screen. It ticks at the screen's refresh interval through a `Clock`
// while anything moves, and on each tick, in this order: runs the display links, ends the layer animations
// whose time is up, runs the completions that are due, and has every layer view repaint what changed. It
// stops ticking when nothing moves. Main thread only.
//
// In the application it runs on the real clock; a test makes its own on a `VirtualClock` and advances that,
// so that timers, waits and animations share one time line.
class FrameClock {
public:
    // A frame clock on `clock` ticking every `interval`; it serves as the shared one while it lives.
    FrameClock(Clock& clock, Duration interval);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // The frame clock that layers, links and transactions use: the latest one made and still alive, or else
    // the application's, on the real clock at the primary screen's refresh rate (60 Hz when unknown).
    static FrameClock& shared();

    // The primary screen's refresh interval; 60 Hz when there is no screen or it tells no rate.
    static Duration displayInterval();

    // The time in seconds on the clock's monotonic time line: what animations begin at and links report.
    double now() const;
    Duration interval() const { return interval_; }
    Clock& clock() const { return clock_; }

    // Calls `callback` once no animation runs: at the next turn of the event loop when none runs now, else
    // after the frame in which the last one ended, never inside a frame. Work that holds the main thread up
    // waits so for a moment when no animation misses a frame for it.
    void whenIdle(std::function<void()> callback);

private:
    friend class DisplayLink;
    friend class Layer;
    friend class LayerHost;
    friend class Transaction;
    friend struct TransactionState;

    // Makes sure a tick comes: at the next multiple of the interval, never twice at one time.
    void requestFrame();
    void tick();
    // Queues a completion; it runs at the next tick or the next turn of the event loop, never inside the
    // call that made it due.
    void complete(std::function<void()> completion);
    void runCompletions();
    // A frame is due or running, or something moves.
    bool animates() const;
    // Runs the callbacks waiting for no animation, at the next turn of the event loop, if none runs now.
    void checkIdle();
    void runIdle();

    Clock& clock_;
    Duration interval_;
    FrameClock* previous_ = nullptr;
    TimerHandle frame_;
    TimerHandle soon_;
    TimerHandle idleSoon_;
    Instant lastTick_{};
    bool ticking_ = false;

    std::vector<DisplayLink*> links_;
    std::vector<std::weak_ptr<Layer>> animating_;
    std::vector<LayerHost*> hosts_;
    std::vector<std::shared_ptr<TransactionState>> open_;
    std::deque<std::function<void()>> completions_;
    std::vector<std::function<void()>> idle_;
};

} // namespace quillop
