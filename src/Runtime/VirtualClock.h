#pragma once

#include "Runtime/Clock.h"

#include <map>
#include <optional>
#include <utility>

namespace quillop {

// A clock for tests: time moves only when the test advances it, and callbacks run in the order of their due
// time, ties in the order they were scheduled, so every interleaving is reproducible. Single-threaded: use it
// from the thread that created it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Date startDate = Date(std::chrono::seconds(1'800'000'000)));

    Instant now() const override { return now_; }
    Date date() const override;
    TimerHandle callAfter(Duration delay, std::function<void()> callback) override;

    // Moves time forward by `delta`, running every callback that falls due on the way (including those that
    // the callbacks schedule within the window), each at its own due time.
    void advance(Duration delta);
    // Jumps to the next due callback and runs every callback due at that instant. False when none is pending.
    bool advanceToNext();
    // Runs the callbacks that are due now (zero delays) without moving time.
    void runDue();

    std::size_t pendingCount() const;
    // The due time of the next pending callback, if any.
    std::optional<Instant> nextDue() const;

private:
    struct Entry {
        std::shared_ptr<TimerHandle::State> state;
        std::function<void()> callback;
    };
    void runUntil(Instant limit);

    Instant now_{Duration(std::chrono::seconds(1000))};
    Instant origin_ = now_;
    Date startDate_;
    std::uint64_t sequence_ = 0;
    std::map<std::pair<Instant, std::uint64_t>, Entry> queue_;
};

} // namespace quillop
