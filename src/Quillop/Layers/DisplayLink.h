#pragma once

#include <functional>
#include <memory>

namespace quillop {

class FrameClock;

// A callback on every frame of the shared frame clock, for animations that compute each frame themselves.
// It runs from the tick after it is made until it is invalidated or destroyed; it may invalidate, and its
// owner may destroy it, from inside its own callback. Main thread only; hold it in a `std::unique_ptr`.
class DisplayLink {
public:
    struct Frame {
        // The time of this frame, in seconds on the frame clock's time line.
        double timestamp = 0;
        // The time at which what this frame computes will be on screen: one interval later.
        double targetTimestamp = 0;
    };

    explicit DisplayLink(std::function<void(const Frame&)> tick);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Stops the callbacks for good.
    void invalidate();
    bool isValid() const { return clock_ != nullptr; }

    // Of the latest frame; 0 before the first.
    double timestamp() const { return last_.timestamp; }
    double targetTimestamp() const { return last_.targetTimestamp; }

private:
    friend class FrameClock;
    void fire(double timestamp, double targetTimestamp);

    FrameClock* clock_;
    std::shared_ptr<std::function<void(const Frame&)>> tick_;
    Frame last_;
};

} // namespace quillop
