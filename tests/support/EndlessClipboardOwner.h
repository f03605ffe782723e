#pragma once

// Another program holding the clipboard that sends its value in pieces (the X selection's incremental transfer)
// and never comes to the end of it: each piece `pieceBytes` of zeros as `type`, put up `gap` after the reader took
// the one before. It runs on a thread and an X connection of its own in the test's process, so that a test sees
// how far a reader went: how many pieces it took, and whether it left (its window gone) in the middle.

#include "support/XServer.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

namespace quillop::test {

class EndlessClipboardOwner {
public:
    EndlessClipboardOwner(const XServer& x, QByteArray type, std::size_t pieceBytes, std::chrono::milliseconds gap);
    ~EndlessClipboardOwner();
    EndlessClipboardOwner(const EndlessClipboardOwner&) = delete;
    EndlessClipboardOwner& operator=(const EndlessClipboardOwner&) = delete;

    // Started, and holding the clipboard.
    bool holds() const { return holds_; }
    // The pieces put up so far, of every transfer.
    std::size_t piecesSent() const { return pieces_; }
    // The reader of the latest transfer went in the middle of it (its window was destroyed).
    bool readerLeft() const { return readerLeft_; }

private:
    void serve(QByteArray display);

    const QByteArray type_;
    const std::size_t pieceBytes_;
    const std::chrono::milliseconds gap_;
    std::atomic<bool> holds_ = false;
    std::atomic<bool> started_ = false;
    std::atomic<std::size_t> pieces_ = 0;
    std::atomic<bool> readerLeft_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace quillop::test
