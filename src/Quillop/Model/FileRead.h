#pragma once

#include "Runtime/Clock.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <variant>

namespace quillop {

// Reading a file that the user named (opened, pasted or dropped) without the window ever waiting on it: the read
// runs on a thread of its own that nothing waits for, not even the application as it ends, since a read can wait
// in the kernel for good (a FIFO that nobody writes to, a network mount that stopped answering). Only regular
// files are read; anything else is refused before it is opened to read.
namespace FileRead {

// How long a read may go without progress before it is given up.
inline constexpr Duration stallLimit = std::chrono::seconds(5);

struct Bytes {
    QByteArray bytes;
    // The file holds more than was asked for: `bytes` are its first part, as much as was asked.
    bool cut = false;
};

enum class Failure {
    // A FIFO, a device, a socket or a folder: reading one may wait for a writer, never end or start a device.
    notRegular,
    // Missing, or not to be read.
    unreadable,
    // No progress for stallLimit.
    stalled,
};

using Result = std::variant<Bytes, Failure>;

// The blocking part of a read, for the reading thread; it counts each step it makes into `progress`.
using Blocking = std::function<Result(std::atomic<std::int64_t>& progress)>;

// The first `limit` bytes of the regular file at `path`.
Blocking regularFile(const QString& path, qint64 limit);

// Runs `blocking` on a thread of its own and gives its result on the calling thread, which runs a Qt event loop;
// or `stalled` once its progress has not moved for stallLimit on `clock`, leaving the thread to end whenever it
// can (what it holds goes with it).
QCoro::Task<Result> read(Clock& clock, Blocking blocking);

} // namespace FileRead

} // namespace quillop
