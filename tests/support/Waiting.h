#pragma once

// Waiting in real time for something outside the test process (a server, a window, a compositor): bounded,
// and with the test's own Qt events delivered meanwhile so that its windows keep answering.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <chrono>

namespace quillop::test {

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QDeadlineTimer deadline(limit);
    while (true) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
}

} // namespace quillop::test
