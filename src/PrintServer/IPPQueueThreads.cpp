/*
 * Starts a fixed set of named threads once and deals them out in rotation through an atomic
 * counter, so concurrent callers need no lock.
 */
#include "PrintServer/IPPQueueThreads.h"

#include "Runtime/LastingThread.h"

#include <algorithm>
#include <string>

namespace quillop {

IPPQueueThreads& IPPQueueThreads::shared() {
    // Never destroyed, as the threads are not.
    static IPPQueueThreads* const threads = new IPPQueueThreads();
    return *threads;
}

IPPQueueThreads::IPPQueueThreads() {
    for (std::size_t i = 0; i < count; ++i) threads_[i] = lastingThread("Quillop.ipp." + std::to_string(i + 1));
}

QThread* IPPQueueThreads::next() {
    // Turns 0, 1, 2 give entries 0, 1, 0.
    return threads_[next_++ % count];
}

bool IPPQueueThreads::isOneOf(const QThread* thread) const {
    return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
}

} // namespace quillop
