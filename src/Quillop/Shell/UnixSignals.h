#pragma once

#include <QObject>

#include <atomic>
#include <thread>

namespace quillop {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so that the application quits
// through its event loop (and its objects end in order) rather than being cut off mid-step.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    // Blocks the termination signals in the calling thread and every thread it starts later; call it first
    // thing in main, before Qt starts threads of its own.
    static void blockTerminationSignals();

    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void waitForSignals();

    std::atomic<bool> ending_{false};
    std::thread waiter_;
};

} // namespace quillop
