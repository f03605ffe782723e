#include "PrintServer/HTTPPoller.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <utility>

#include <sys/epoll.h>
#include <unistd.h>

namespace quillop {

HTTPPoller::HTTPPoller(QObject* parent) : QObject(parent), epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    if (epoll_ < 0) return;
    notifier_ = new QSocketNotifier(QSocketNotifier::Read, this);
    notifier_->setSocket(epoll_);
    connect(notifier_, &QSocketNotifier::activated, this, &HTTPPoller::poll);
    notifier_->setEnabled(true);
}

HTTPPoller::~HTTPPoller() {
    for (QObject* object : disposed_) delete object;
    if (notifier_) notifier_->setEnabled(false);
    if (epoll_ >= 0) ::close(epoll_);
}

bool HTTPPoller::watch(int descriptor, Watcher* watcher, Interest current, Interest interest) {
    if (epoll_ < 0) return false;
    if (interest == current) return true;
    const bool watched = current.read || current.write || current.failure;
    // Not watched at all rather than watched for nothing: a descriptor watched for nothing still reports its
    // failure, over and over while its owner does not end it.
    if (!interest.read && !interest.write && !interest.failure)
        return ::epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr) == 0;
    // The system always reports a reset or failure (EPOLLERR, EPOLLHUP), so watching for it alone asks for no
    // event at all. EPOLLRDHUP is left out on purpose: the other end's FIN alone is no sign that it has gone.
    epoll_event event{};
    event.events = (interest.read ? EPOLLIN : 0u) | (interest.write ? EPOLLOUT : 0u);
    event.data.ptr = watcher;
    return ::epoll_ctl(epoll_, watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, descriptor, &event) == 0;
}

void HTTPPoller::poll() {
    // Level-triggered: what is left for a later batch is reported again, and the event loop comes back to the
    // epoll descriptor as long as anything is ready.
    std::array<epoll_event, 128> events;
    const int count = ::epoll_wait(epoll_, events.data(), int(events.size()), 0);
    polling_ = true;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t what = events[std::size_t(i)].events;
        const bool failed = (what & (EPOLLERR | EPOLLHUP)) != 0;
        static_cast<Watcher*>(events[std::size_t(i)].data.ptr)
            ->ready((what & EPOLLIN) != 0 || failed, (what & EPOLLOUT) != 0 || failed, failed);
    }
    polling_ = false;
    // Each deleteLater would wake the event loop with a system call of its own.
    for (QObject* object : std::exchange(disposed_, {})) delete object;
}

void HTTPPoller::dispose(QObject* object) {
    if (polling_) {
        disposed_.push_back(object);
    } else {
        object->deleteLater();
    }
}

} // namespace quillop
