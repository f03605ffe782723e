#pragma once

#include "Runtime/MainThread.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace quillop {

// Calls into the application from one of the hub's executors. A task must be awaited on the thread where
// it completes (the awaiting side and the completing side would otherwise race), so the call is made and
// awaited on the application's thread, and the caller is then brought back to its own thread with the result
// or the error.
template <typename T> QCoro::Task<T> callOn(QObject* there, QObject* home, std::function<QCoro::Task<T>()> call) {
    co_await resumeOn(there);
    std::exception_ptr failure;
    std::optional<T> value;
    try {
        QCoro::Task<T> task = call();
        T result = co_await task;
        value.emplace(std::move(result));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await resumeOn(home);
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*value);
}

inline QCoro::Task<> callOn(QObject* there, QObject* home, std::function<QCoro::Task<>()> call) {
    co_await resumeOn(there);
    std::exception_ptr failure;
    try {
        QCoro::Task<> task = call();
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await resumeOn(home);
    if (failure) std::rethrow_exception(failure);
}

} // namespace quillop
