#pragma once

#include "PrintHub/NudgeStream.h"

#include <memory>

namespace quillop {

// A push channel that makes the agent check in: the agent starts it once, reads its events and stops it.
class HubNudges {
public:
    virtual ~HubNudges() = default;
    // Begins listening; the stream carries the events until stop().
    virtual std::shared_ptr<NudgeStream> start() = 0;
    // Ends listening for good.
    virtual void stop() = 0;
};

} // namespace quillop
