#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quillop {

// A one-way switch that waits can observe. Whoever owns a CancelSource cancels; every holder of one of its
// Cancellation tokens sees it. Cancelling is safe from any thread; the callbacks run on the cancelling thread.
class Cancellation {
public:
    // A token that is never cancelled.
    Cancellation() = default;

    bool isCancelled() const;

    // Calls `callback` once when cancelled (at once when it already is). The returned id removes it again.
    using CallbackId = std::uint64_t;
    CallbackId onCancel(std::function<void()> callback) const;
    void removeCallback(CallbackId id) const;

private:
    friend class CancelSource;
    struct State {
        std::mutex mutex;
        bool cancelled = false;
        CallbackId nextId = 1;
        std::vector<std::pair<CallbackId, std::function<void()>>> callbacks;
    };
    explicit Cancellation(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class CancelSource {
public:
    CancelSource();
    void cancel();
    bool isCancelled() const;
    Cancellation token() const;

private:
    std::shared_ptr<Cancellation::State> state_;
};

} // namespace quillop
