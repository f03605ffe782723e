#pragma once

#include "Runtime/OffThread.h"

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace quillop {

// The print server's long work (rendering a markdown text, decoding a picture or a document) runs here, apart
// from the threads that read requests and answer the quick ones (the status, the help, printer attributes): at
// most `limit` pieces at once on the application's thread pool, the others waiting their turn in order, so
// that however many come in at once their memory stays bounded and a quick answer never waits behind them.
class LongWork {
public:
    // The most pieces of the server's long work that run at once.
    static constexpr int limit = 2;

    // Runs `work` when its turn comes, on a thread of the application's pool. Callable from any thread.
    static void start(std::function<void()> work);

private:
    // Runs `first`, then whatever waits, until nothing does.
    static void drain(std::function<void()> first);

    static std::mutex mutex_;
    static int running_;
    static std::deque<std::function<void()>> waiting_;
};

// An awaitable that runs `work` as long work and resumes the awaiting coroutine with its value (or its error) on
// its own thread, as offThread does.
template <typename Work> OffThread<Work> longWork(Work work) {
    return OffThread<Work>(std::move(work), &LongWork::start);
}

} // namespace quillop
