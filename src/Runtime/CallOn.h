#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Crossing threads in a coroutine.
//
// A QCoro::Task starts running when it is called, not when it is awaited, and it resumes its awaiters from
// whichever thread it ends on. A task that moves itself onto another thread can therefore end there before its
// caller has registered as its awaiter: the caller is then never resumed, or the two threads race on the task's
// list of awaiters and the process crashes. So no task here ever ends on another thread than the one it was
// called on. callOn moves a call to another thread and brings its caller back with the value or the error; the
// last part of the call is queued to the caller's own thread, which cannot run it before the caller has returned
// to its event loop, that is after it has registered as the awaiter. The one-way hop it is built from is kept in
// `detail` on purpose: used alone, it is the race.

namespace quillop {

namespace detail {

// Moves the rest of a coroutine onto the thread of `context`, through that thread's event loop; already there,
// it goes on without a hop. Only for callOn and the awaitables that come back by themselves.
class HopTo {
public:
    explicit HopTo(QObject* context) : context_(context) {}

    bool await_ready() const noexcept { return context_->thread() == QThread::currentThread(); }
    void await_suspend(std::coroutine_handle<> handle) const {
        // Nothing of this awaiter is touched once the resumption is queued: the other thread may already run it.
        QMetaObject::invokeMethod(
            context_, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QObject* context_;
};

template <typename R> struct Awaited {
    using type = R;
    static constexpr bool isTask = false;
};
template <typename T> struct Awaited<QCoro::Task<T>> {
    using type = T;
    static constexpr bool isTask = true;
};

} // namespace detail

// What a call to `Call` gives: the value of the task it returns, or its plain value.
template <typename Call> using CallValue = typename detail::Awaited<std::invoke_result_t<Call&>>::type;

// g++ 12 takes the frame of a coroutine template called with a lambda for a type with linkage, and warns that a
// member (the lambda) has none; the frame is local to the call like the lambda.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

// Calls `call` on the thread of `there` (whose object must outlive the call) and gives its value, or throws its
// error, back on the calling thread, which must run a Qt event loop. `call` may return a task, which is then
// awaited on `there`'s thread (where it must end, by this same rule), or a plain value. On `there`'s thread
// already, nothing hops. Await the returned task at once, or let it go; a thread that ends first leaves the
// caller unresumed, as it does any other work queued to it.
template <typename Call>
requires(!std::is_void_v<CallValue<Call>>) QCoro::Task<CallValue<Call>> callOn(QObject* there, Call call) {
    using Value = CallValue<Call>;
    // The way back: an object of the caller's thread that lives as long as this call.
    QObject home;
    co_await detail::HopTo(there);
    std::exception_ptr failure;
    std::optional<Value> value;
    try {
        if constexpr (detail::Awaited<std::invoke_result_t<Call&>>::isTask) {
            auto task = call();
            Value result = co_await task;
            value.emplace(std::move(result));
        } else {
            value.emplace(call());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await detail::HopTo(&home);
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*value);
}

template <typename Call>
requires std::is_void_v<CallValue<Call>> QCoro::Task<> callOn(QObject* there, Call call) {
    QObject home;
    co_await detail::HopTo(there);
    std::exception_ptr failure;
    try {
        if constexpr (detail::Awaited<std::invoke_result_t<Call&>>::isTask) {
            auto task = call();
            co_await task;
        } else {
            call();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await detail::HopTo(&home);
    if (failure) std::rethrow_exception(failure);
}

#pragma GCC diagnostic pop

// The object of the main thread, where the application's state lives.
inline QObject* mainThreadContext() {
    return QCoreApplication::instance();
}

inline bool isMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

// callOn for the main thread.
template <typename Call> auto callOnMainThread(Call call) {
    return callOn(mainThreadContext(), std::move(call));
}

} // namespace quillop
