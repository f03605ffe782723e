#include "PrintServer/LongWork.h"

#include "Runtime/WorkPool.h"

#include <QThreadPool>

namespace quillop {

std::mutex LongWork::mutex_;
int LongWork::running_ = 0;
std::deque<std::function<void()>> LongWork::waiting_;

void LongWork::start(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (running_ >= limit) {
            waiting_.push_back(std::move(work));
            return;
        }
        ++running_;
    }
    // The application's work pool, which the application waits for at exit.
    workPool().start([work = std::move(work)]() mutable { drain(std::move(work)); });
}

void LongWork::drain(std::function<void()> first) {
    std::function<void()> work = std::move(first);
    while (true) {
        work();
        work = nullptr;
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            --running_;
            return;
        }
        work = std::move(waiting_.front());
        waiting_.pop_front();
    }
}

} // namespace quillop
