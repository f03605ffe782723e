#pragma once

// Drives coroutines on a VirtualClock: time jumps from one due callback to the next, Qt events are
// delivered between the jumps, so a task that waits minutes finishes at once and always in the same order.

#include "Runtime/VirtualClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quillop::test {

template <typename T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <>
struct TaskOutcome<void> {
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<> captureOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            T value = co_await task;
            outcome->value.emplace(std::move(value));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Delivers pending Qt events and runs the callbacks due now, until neither is left.
inline void settle(VirtualClock& clock) {
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        auto due = clock.nextDue();
        if (!due || *due > clock.now()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        clock.runDue();
    }
}

// Runs virtual time forward by `duration`, delivering Qt events after every due callback on the way.
inline void runFor(VirtualClock& clock, Duration duration) {
    const Instant until = clock.now() + duration;
    settle(clock);
    while (clock.nextDue() && *clock.nextDue() <= until) {
        clock.advanceToNext();
        settle(clock);
    }
    clock.advance(until - clock.now());
    settle(clock);
}

// Starts watching `task` and runs virtual time until it finishes; rethrows what the task threw. Fails the
// test (and throws) when the task can never finish or runs past `limit` of virtual time.
template <typename T>
T runVirtual(VirtualClock& clock, QCoro::Task<T> task, Duration limit = std::chrono::hours(24)) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    auto watcher = captureOutcome(std::move(task), outcome);
    const Instant deadline = clock.now() + limit;
    while (true) {
        settle(clock);
        if (outcome->done) break;
        auto due = clock.nextDue();
        if (!due) {
            ADD_FAILURE() << "the task waits for something that never comes (no timer pending)";
            throw std::runtime_error("task stalled");
        }
        if (*due > deadline) {
            ADD_FAILURE() << "the task did not finish within its virtual time limit";
            throw std::runtime_error("task too slow");
        }
        clock.advanceToNext();
    }
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

} // namespace quillop::test
