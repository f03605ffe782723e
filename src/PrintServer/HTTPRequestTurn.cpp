/*
 * Keeps one state under a mutex, with ended final: while a request waits, whichever of starting()
 * and end() takes the lock first decides whether its work runs or its client is told busy.
 */
#include "PrintServer/HTTPRequestTurn.h"

#include <utility>

namespace quillop {

void HTTPRequestTurn::waiting(std::string busy) {
    std::lock_guard lock(mutex_);
    if (state_ == State::ended) return;
    state_ = State::waiting;
    busy_ = std::move(busy);
}

bool HTTPRequestTurn::starting() {
    std::lock_guard lock(mutex_);
    if (state_ == State::ended) return false;
    state_ = State::working;
    return true;
}

std::optional<std::string> HTTPRequestTurn::end() {
    std::lock_guard lock(mutex_);
    if (state_ != State::waiting) return std::nullopt;
    state_ = State::ended;
    // Can be moved out, as nothing reads or sets it after ended.
    return std::move(busy_);
}

bool HTTPRequestTurn::isWaiting() const {
    std::lock_guard lock(mutex_);
    return state_ == State::waiting;
}

} // namespace quillop
