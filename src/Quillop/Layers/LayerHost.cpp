/*
 * Keeps a host on its clock's list for as long as it lives, and passes its frame requests on while
 * that clock remains.
 */
#include "Quillop/Layers/LayerHost.h"

#include "Quillop/Layers/FrameClock.h"

namespace quillop {

LayerHost::LayerHost() : clock_(&FrameClock::shared()) {
    clock_->hosts_.push_back(this);
}

LayerHost::~LayerHost() {
    if (clock_ != nullptr) std::erase(clock_->hosts_, this);
}

void LayerHost::requestFrame() {
    if (clock_ != nullptr) clock_->requestFrame();
}

} // namespace quillop
