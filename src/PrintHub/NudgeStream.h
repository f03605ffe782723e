#pragma once

#include "PrintHub/NudgeEvent.h"

#include <QObject>

#include <deque>
#include <mutex>
#include <optional>

namespace quillop {

// The listener's events on their way to the agent: an unbounded queue in the order sent, filled on the
// listener's thread and read on the agent's. arrived() says that there is something to take; connect it
// queued, so that a receiver that is destroyed simply stops hearing it.
class NudgeStream : public QObject {
    Q_OBJECT
public:
    // Both callable from any thread; nothing is sent after finish().
    void send(NudgeEvent event);
    void finish();

    // The next event, or none when nothing waits.
    std::optional<NudgeEvent> take();
    // True once finished and every event taken.
    bool isOver() const;

signals:
    void arrived();

private:
    mutable std::mutex mutex_;
    std::deque<NudgeEvent> events_;
    bool finished_ = false;
};

} // namespace quillop
