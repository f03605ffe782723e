#pragma once

// A FIFO that nothing writes to (mkfifo), as a user may copy or drop one by mistake: whatever opens it to read
// waits in open() until a writer comes. A reader still waiting once `releaseAfter` has passed since it was made is
// let go (a writer opens it and closes it again, and the reader reads its end), so that a test of a program that
// wrongly waits on it fails rather than hangs; wasOpened() tells whether that happened.

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillop::test {

class NamedPipe {
public:
    NamedPipe(const QString& path, std::chrono::milliseconds releaseAfter)
        : path_(path), made_(::mkfifo(path.toLocal8Bit().constData(), 0600) == 0) {
        if (!made_) return;
        const auto releaseAt = std::chrono::steady_clock::now() + releaseAfter;
        releaser_ = std::thread([this, releaseAt] {
            std::unique_lock lock(mutex_);
            if (wake_.wait_until(lock, releaseAt, [this] { return stopping_; })) return;
            // Every reader that comes from now on is let go as well.
            while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) release();
        });
    }
    ~NamedPipe() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (releaser_.joinable()) releaser_.join();
        release();
        if (made_) ::unlink(path_.toLocal8Bit().constData());
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool isValid() const { return made_; }
    const QString& path() const { return path_; }
    QUrl url() const { return QUrl::fromLocalFile(path_); }
    // Whether some reader had it open, waiting, when it was let go.
    bool wasOpened() const { return opened_; }

private:
    // A writer that does not wait: it opens only while a reader has the FIFO open.
    void release() {
        if (!made_) return;
        const int writer = ::open(path_.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) return;
        opened_ = true;
        ::close(writer);
    }

    QString path_;
    bool made_ = false;
    std::atomic<bool> opened_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread releaser_;
};

} // namespace quillop::test
