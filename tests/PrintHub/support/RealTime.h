#pragma once

// Runs a coroutine against real peers (sockets, processes) on the Qt event loop, bounded in real time, and
// gives its result or rethrows what it threw.

#include "support/TaskTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace quillop::test {

// Delivers Qt events until `done` says so or `limitMs` of real time have passed; true when done.
inline bool pumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

template <typename T> T runReal(QCoro::Task<T> task, int limitMs = 20000) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    auto watcher = captureOutcome(std::move(task), outcome);
    if (!pumpUntil([&] { return outcome->done; }, limitMs)) {
        ADD_FAILURE() << "the task did not finish in time";
        throw std::runtime_error("task too slow");
    }
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

} // namespace quillop::test
