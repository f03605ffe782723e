#pragma once

#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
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

    // An awaitable that runs `work` as long work and resumes the awaiting coroutine with its result (or its
    // exception) on the thread of `context`, through that thread's event loop. The continuation is in place
    // before the work starts, so it can never be missed. `context` must outlive the wait.
    template <typename Work> class Awaiter;
    template <typename Work> static Awaiter<Work> run(QObject* context, Work work) {
        return Awaiter<Work>(context, std::move(work));
    }

private:
    // Runs `first`, then whatever waits, until nothing does.
    static void drain(std::function<void()> first);

    static std::mutex mutex_;
    static int running_;
    static std::deque<std::function<void()>> waiting_;
};

template <typename Work> class LongWork::Awaiter {
public:
    using Result = std::invoke_result_t<Work&>;

    Awaiter(QObject* context, Work work) : context_(context), work_(std::move(work)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        LongWork::start([this, waiting] {
            try {
                result_.emplace(work_());
            } catch (...) {
                failure_ = std::current_exception();
            }
            QMetaObject::invokeMethod(
                context_, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }
    Result await_resume() {
        if (failure_) std::rethrow_exception(failure_);
        return std::move(*result_);
    }

private:
    QObject* context_;
    Work work_;
    std::optional<Result> result_;
    std::exception_ptr failure_;
};

} // namespace quillop
