#include "Quillop/Layers/DisplayLink.h"

#include "Quillop/Layers/FrameClock.h"

#include <algorithm>

namespace quillop {

DisplayLink::DisplayLink(std::function<void(const Frame&)> tick)
    : clock_(&FrameClock::shared()), tick_(std::make_shared<std::function<void(const Frame&)>>(std::move(tick))) {
    clock_->links_.push_back(this);
    clock_->requestFrame();
}

DisplayLink::~DisplayLink() {
    invalidate();
}

void DisplayLink::invalidate() {
    if (clock_ == nullptr) return;
    std::erase(clock_->links_, this);
    clock_ = nullptr;
}

void DisplayLink::fire(double timestamp, double targetTimestamp) {
    last_ = Frame{timestamp, targetTimestamp};
    // The callback may destroy this link: the callable and the frame it reads are copies that outlive it.
    const std::shared_ptr<std::function<void(const Frame&)>> tick = tick_;
    const Frame frame = last_;
    (*tick)(frame);
}

} // namespace quillop
