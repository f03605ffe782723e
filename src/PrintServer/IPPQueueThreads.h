#pragma once

#include <QThread>

#include <array>
#include <atomic>
#include <memory>

namespace quillop {

// The threads that the IPP queues' executors live on: a small fixed set that every queue shares, so that a queue
// costs no thread of its own however many there are. Each queue's executor stays on one of them, so a queue
// still runs one step at a time. The set starts with the first queue that asks for it and ends after the last
// holder lets it go; it must not be let go on one of its own threads, which cannot join themselves.
class IPPQueueThreads {
public:
    static constexpr std::size_t count = 2;

    // The running set, started when no queue holds one.
    static std::shared_ptr<IPPQueueThreads> shared();
    ~IPPQueueThreads();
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
