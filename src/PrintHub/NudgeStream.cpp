/*
 * A queue between two threads: send and finish change the state under the lock but emit arrived()
 * after releasing it, so a directly connected slot could call take or isOver without deadlocking.
 */
#include "PrintHub/NudgeStream.h"

namespace quillop {

void NudgeStream::send(NudgeEvent event) {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        events_.push_back(std::move(event));
    }
    emit arrived();
}

void NudgeStream::finish() {
    {
        std::lock_guard lock(mutex_);
        // A repeated finish() returns here, so the end is announced once.
        if (finished_) return;
        finished_ = true;
    }
    emit arrived();
}

std::optional<NudgeEvent> NudgeStream::take() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    NudgeEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

bool NudgeStream::isOver() const {
    std::lock_guard lock(mutex_);
    return finished_ && events_.empty();
}

} // namespace quillop
