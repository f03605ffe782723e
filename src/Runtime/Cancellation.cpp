/*
 * Tokens and their source share one State, whose mutex guards the flag and the callback list.
 * Cancelling sets the flag and takes the list in one locked step, so a callback registered
 * meanwhile is either in that list or run by onCancel itself.
 */
#include "Runtime/Cancellation.h"

#include <algorithm>

namespace quillop {

bool Cancellation::isCancelled() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

Cancellation::CallbackId Cancellation::onCancel(std::function<void()> callback) const {
    if (!state_) return 0;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled) {
            CallbackId id = state_->nextId++;
            state_->callbacks.emplace_back(id, std::move(callback));
            return id;
        }
    }
    // Already cancelled: the callback runs here with the lock released, so it may use the token.
    callback();
    return 0;
}

void Cancellation::removeCallback(CallbackId id) const {
    if (!state_ || id == 0) return;
    std::lock_guard lock(state_->mutex);
    auto& cbs = state_->callbacks;
    // Once cancel() has taken the list, no id matches here, so removal neither stops nor awaits
    // callbacks under way.
    cbs.erase(std::remove_if(cbs.begin(), cbs.end(), [id](const auto& entry) { return entry.first == id; }), cbs.end());
}

CancelSource::CancelSource() : state_(std::make_shared<Cancellation::State>()) {}

void CancelSource::cancel() {
    std::vector<std::pair<Cancellation::CallbackId, std::function<void()>>> callbacks;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled) return;
        state_->cancelled = true;
        callbacks.swap(state_->callbacks);
    }
    // Outside the lock: a callback may look at the token again.
    for (auto& [id, callback] : callbacks) callback();
}

bool CancelSource::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

Cancellation CancelSource::token() const {
    return Cancellation(state_);
}

} // namespace quillop
