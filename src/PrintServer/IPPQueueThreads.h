#pragma once

#include <QThread>

#include <array>
#include <atomic>

namespace quillop {

// The threads that the IPP queues' executors live on: a small fixed set that every queue shares, so that a queue
// costs no thread of its own however many there are. Each queue's executor stays on one of them, so a queue
// still runs one step at a time. The set starts with the first queue that asks for it and is kept for the life of
// the process (see lastingThread), queues made again going on the same threads.
class IPPQueueThreads {
public:
    static constexpr std::size_t count = 2;

    // The set, started at the first call.
    static IPPQueueThreads& shared();
    IPPQueueThreads(const IPPQueueThreads&) = delete;
    IPPQueueThreads& operator=(const IPPQueueThreads&) = delete;

    // The thread for a new queue, taken in turn.
    QThread* next();
    bool isOneOf(const QThread* thread) const;

private:
    IPPQueueThreads();

    std::array<QThread*, count> threads_{};
    std::atomic<std::size_t> next_{0};
};

} // namespace quillop
