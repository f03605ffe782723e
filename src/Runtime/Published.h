#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace quillop {

// A value that one thread publishes and any thread reads at once, without waiting for the publisher: each
// reading is an immutable snapshot, and a publication replaces the whole value under a lock held only for the
// swap.
template <typename T> class Published {
public:
    explicit Published(T initial = T{}) : value_(std::make_shared<const T>(std::move(initial))) {}

    std::shared_ptr<const T> read() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void publish(T value) {
        std::shared_ptr<const T> made = std::make_shared<const T>(std::move(value));
        {
            std::lock_guard lock(mutex_);
            value_.swap(made);
        }
        // `made` now holds the old snapshot, let go here outside the lock.
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> value_;
};

} // namespace quillop
