#pragma once

#include "Runtime/Clock.h"

namespace quillop {

// The application's clock: CLOCK_BOOTTIME (which keeps counting while the machine sleeps) for now(),
// the system clock for dates, and precise Qt timers for call-after.
class RealClock final : public Clock {
public:
    Instant now() const override;
    Date date() const override;
    TimerHandle callAfter(Duration delay, std::function<void()> callback) override;

    // The process-wide instance.
    static RealClock& shared();
};

} // namespace quillop
