#pragma once

#include <QObject>

#include <cstdint>
#include <vector>

class QSocketNotifier;

namespace quillop {

// The readiness of the descriptors of one thread's connections (and its listener), watched through one epoll
// descriptor that the thread's event loop watches. A connection then costs one system call to begin watching
// and one to end (before its descriptor closes: epoll watches the socket, which a forked child may still hold),
// and never wakes the event loop, as a notifier of its own turned on and off would at each change. Lives on that
// thread.
class HTTPPoller final : public QObject {
public:
    // Whatever watches a descriptor. It is called only on the poller's thread, and must stay alive until the
    // turn of the event loop after it stops watching (a batch of readiness may still name it).
    class Watcher {
    public:
        // Ready to read (or at end, or failed) and to write, as far as it asked; `failed` when the other end has
        // reset the connection or it has failed otherwise (whatever it asked for).
        virtual void ready(bool readable, bool writable, bool failed) = 0;

    protected:
        ~Watcher() = default;
    };

    explicit HTTPPoller(QObject* parent);
    ~HTTPPoller() override;

    // False when the system could not give it its epoll descriptor: it watches nothing.
    bool isValid() const { return epoll_ >= 0 && notifier_; }

    // What a descriptor is watched for; none of them ends watching it.
    struct Interest {
        bool read = false;
        bool write = false;
        // Its reset or failure alone, however long it is not read: for a connection that reads nothing while its
        // request is handled, yet must learn when its client has gone. The other end's orderly end of sending
        // is not reported: a client may well end its side and still wait for its answer.
        bool failure = false;
        bool operator==(const Interest&) const = default;
    };
    // Watches `descriptor` for `interest` on behalf of `watcher`, in place of what it was watched for
    // (`current`, which nothing watches when it has neither). False when the system refused.
    bool watch(int descriptor, Watcher* watcher, Interest current, Interest interest);
    // Deletes `object` (a watcher that has stopped watching) once no batch of readiness can name it: at the end
    // of the batch under way, all of the batch's at once, or else at the next turn of the event loop.
    void dispose(QObject* object);

private:
    void poll();

    int epoll_ = -1;
    bool polling_ = false;
    std::vector<QObject*> disposed_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace quillop
