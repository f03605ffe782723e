#include "Quillop/Model/FileRead.h"

#include <QObject>

#include <cerrno>
#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillop::FileRead {

// Named rather than anonymous: the reading coroutine's frame holds them.
namespace detail {

// How often a read's progress is looked at.
constexpr Duration lookEvery = std::chrono::milliseconds(250);

class Waiting;

// What the reading thread and the waiting coroutine share.
struct Shared {
    std::mutex mutex;
    std::optional<Result> result;
    // The waiting side, told on its own thread when the result is there; none once it no longer waits.
    Waiting* waiting = nullptr;
    std::atomic<std::int64_t> progress = 0;
};

// The waiting coroutine's side, on its thread: woken by the reading thread's end, or at the next look at the
// progress, whichever comes first.
class Waiting {
public:
    Waiting(Clock& clock, std::shared_ptr<Shared> shared) : clock_(clock), shared_(std::move(shared)) {
        std::lock_guard lock(shared_->mutex);
        shared_->waiting = this;
    }
    // Nothing more is told to it: the thread ends by itself, whenever it can.
    ~Waiting() {
        look_.cancel();
        std::lock_guard lock(shared_->mutex);
        shared_->waiting = nullptr;
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // For the reading thread, under the shared lock: the wake-up is queued to this object's thread, and dropped
    // with it when it has gone by then.
    void tellDone() {
        QMetaObject::invokeMethod(
            &home_, [this] { wake(); }, Qt::QueuedConnection);
    }
    std::optional<Result> result() {
        std::lock_guard lock(shared_->mutex);
        return std::exchange(shared_->result, std::nullopt);
    }

    struct Next {
        Waiting& waiting;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            waiting.handle_ = handle;
            waiting.look_ = waiting.clock_.callAfter(lookEvery, [w = &waiting] { w->wake(); });
        }
        void await_resume() const noexcept {}
    };
    Next next() { return Next{*this}; }

private:
    void wake() {
        if (!handle_) return;
        look_.cancel();
        std::exchange(handle_, {}).resume();
    }

    Clock& clock_;
    std::shared_ptr<Shared> shared_;
    QObject home_;
    std::coroutine_handle<> handle_;
    TimerHandle look_;
};

} // namespace detail

namespace {

// What one read() asks for at most.
constexpr qint64 chunk = qint64(1) << 20;

// Closes a descriptor as it goes.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

Result readOpen(int fd, qint64 limit, qint64 size, std::atomic<std::int64_t>& progress) {
    QByteArray bytes;
    // One byte more than asked tells a file that holds more, whatever size it gave.
    bytes.reserve(qsizetype(std::min(size, limit) + 1));
    while (bytes.size() <= limit) {
        const qsizetype at = bytes.size();
        const qint64 want = std::min(chunk, limit + 1 - at);
        bytes.resize(at + qsizetype(want));
        const ssize_t got = ::read(fd, bytes.data() + at, std::size_t(want));
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (got < 0) return Failure::unreadable;
        bytes.resize(at + qsizetype(got));
        if (got == 0) break;
        progress += got;
    }
    const bool cut = bytes.size() > limit;
    if (cut) bytes.resize(qsizetype(limit));
    return Bytes{std::move(bytes), cut};
}

} // namespace

Blocking regularFile(const QString& path, qint64 limit) {
    return [name = path.toLocal8Bit(), limit](std::atomic<std::int64_t>& progress) -> Result {
        struct stat about {};
        if (::stat(name.constData(), &about) != 0) return Failure::unreadable;
        if (!S_ISREG(about.st_mode)) return Failure::notRegular;
        ++progress;
        // What it named may have been replaced meanwhile: not waiting for a FIFO's writer, and looked at again.
        const Descriptor file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
        if (file.fd < 0) return Failure::unreadable;
        if (::fstat(file.fd, &about) != 0) return Failure::unreadable;
        if (!S_ISREG(about.st_mode)) return Failure::notRegular;
        ++progress;
        return readOpen(file.fd, limit, qint64(about.st_size), progress);
    };
}

QCoro::Task<Result> read(Clock& clock, Blocking blocking) {
    auto shared = std::make_shared<detail::Shared>();
    detail::Waiting waiting(clock, shared);
    bool started = true;
    try {
        std::thread([shared, blocking = std::move(blocking)] {
            Result result = Failure::unreadable;
            try {
                result = blocking(shared->progress);
            } catch (...) {
                // Out of memory: no file.
            }
            std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
            if (shared->waiting) shared->waiting->tellDone();
        }).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    if (!started) co_return Failure::unreadable;

    std::int64_t seen = 0;
    Instant moved = clock.now();
    for (;;) {
        co_await waiting.next();
        if (std::optional<Result> result = waiting.result()) co_return std::move(*result);
        const std::int64_t progress = shared->progress.load();
        if (progress != seen) {
            seen = progress;
            moved = clock.now();
        } else if (clock.now() - moved >= stallLimit) {
            co_return Failure::stalled;
        }
    }
}

} // namespace quillop::FileRead
