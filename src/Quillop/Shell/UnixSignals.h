#pragma once

#include <QObject>

#include <atomic>
#include <thread>

namespace quillop {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal, so that the application quits through its event loop (and its
// objects end in order) rather than being cut off mid-step. The signal is emitted on a thread of its own, as soon
// as the termination signal comes, whatever the main thread is busy with: a receiver connects directly to act at
// once, and queues what must run on the main thread.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    // Blocks the termination signals in the calling thread and every thread it starts later; call it first
    // thing in main, before Qt starts threads of its own.
    static void blockTerminationSignals();

    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;

    // Begins to take the signals (those that came before wait until now): connect first.
    void start();

signals:
    void terminationRequested(int signalNumber);

private:
    void waitForSignals();

    std::atomic<bool> ending_{false};
    std::thread waiter_;
};

} // namespace quillop
