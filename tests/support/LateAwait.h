#pragma once

// Forces the interleaving in which a task crossing threads used to lose its caller: the caller finds the task
// still running, then, before it registers as the task's awaiter, lets the other thread run the task as far as
// it goes. A task that ends on the other thread is then over before anyone awaits it, and its caller is never
// resumed; one that comes back to the caller's thread (callOn) resumes it all the same.

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <utility>

namespace quillop::test {

template <typename T> class LateAwait {
public:
    // `meanwhile` runs on the caller's thread between the two steps of its co_await.
    LateAwait(const QCoro::Task<T>& task, std::function<void()> meanwhile)
        : inner_(task.operator co_await()), meanwhile_(std::move(meanwhile)) {}

    bool await_ready() { return inner_.await_ready(); }
    void await_suspend(std::coroutine_handle<> caller) {
        meanwhile_();
        inner_.await_suspend(caller);
    }
    decltype(auto) await_resume() { return inner_.await_resume(); }

private:
    decltype(std::declval<const QCoro::Task<T>&>().operator co_await()) inner_;
    std::function<void()> meanwhile_;
};

} // namespace quillop::test
