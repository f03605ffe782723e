/*
 * Holds callbacks in a map sorted by due time and then by a running sequence number, and moves
 * time only as they are run. The three ways of moving on all go through runUntil and differ in the
 * limit they give it. Cancelled entries stay queued until they are reached, so the queries pass
 * over settled ones.
 */
#include "Runtime/VirtualClock.h"

#include <optional>

namespace quillop {

VirtualClock::VirtualClock(Date startDate) : startDate_(startDate) {}

Date VirtualClock::date() const {
    return startDate_ + std::chrono::duration_cast<Date::duration>(now_ - origin_);
}

TimerHandle VirtualClock::callAfter(Duration delay, std::function<void()> callback) {
    auto state = std::make_shared<TimerHandle::State>();
    Instant due = now_ + std::max(delay, Duration::zero());
    queue_.emplace(std::make_pair(due, sequence_++), Entry{state, std::move(callback)});
    return TimerHandle(state);
}

void VirtualClock::runUntil(Instant limit) {
    while (!queue_.empty()) {
        auto first = queue_.begin();
        if (first->first.first > limit) break;
        now_ = std::max(now_, first->first.first);
        // Taken off the queue before it runs, since the callback may schedule more; the loop then
        // looks at the front afresh.
        Entry entry = std::move(first->second);
        queue_.erase(first);
        if (TimerHandle::claim(entry.state)) entry.callback();
    }
}

void VirtualClock::advance(Duration delta) {
    Instant target = now_ + delta;
    runUntil(target);
    // With callbacks 2 s and 5 s ahead, advancing by 3 s leaves now_ at 2 s after runUntil; this
    // covers the last second.
    now_ = std::max(now_, target);
}

bool VirtualClock::advanceToNext() {
    // Skip cancelled entries so that "nothing pending" is reported truthfully.
    while (!queue_.empty() && queue_.begin()->second.state->settled.load()) queue_.erase(queue_.begin());
    if (queue_.empty()) return false;
    runUntil(queue_.begin()->first.first);
    return true;
}

void VirtualClock::runDue() {
    runUntil(now_);
}

std::size_t VirtualClock::pendingCount() const {
    std::size_t count = 0;
    for (const auto& [key, entry] : queue_)
        if (!entry.state->settled.load()) ++count;
    return count;
}

std::optional<Instant> VirtualClock::nextDue() const {
    for (const auto& [key, entry] : queue_)
        if (!entry.state->settled.load()) return key.first;
    return std::nullopt;
}

} // namespace quillop
