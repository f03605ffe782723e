// Reading a file that the user named: regular files alone, as far as asked (a FIFO, a device, a socket or a folder
// is refused without being opened to read, so nothing waits for a writer), and a read that stops making progress is
// given up once five seconds have passed on the model's clock, without waiting for its thread.
#include "Quillop/Model/FileRead.h"
#include "Runtime/VirtualClock.h"
#include "support/NamedPipe.h"
#include "support/TaskTesting.h"
#include "support/Waiting.h"

#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace quillop {
namespace {

using namespace std::chrono_literals;
using FileRead::Bytes;
using FileRead::Failure;

void PrintTo(const FileRead::Result& result, std::ostream* out) {
    if (const auto* failure = std::get_if<Failure>(&result))
        *out << "failure " << int(*failure);
    else
        *out << std::get<Bytes>(result).bytes.size() << " bytes" << (std::get<Bytes>(result).cut ? ", cut" : "");
}

bool same(const FileRead::Result& a, const FileRead::Result& b) {
    if (a.index() != b.index()) return false;
    if (const auto* failure = std::get_if<Failure>(&a)) return *failure == std::get<Failure>(b);
    return std::get<Bytes>(a).bytes == std::get<Bytes>(b).bytes && std::get<Bytes>(a).cut == std::get<Bytes>(b).cut;
}

TEST(FileRead, RegularFilesAloneAreReadAndOnlyAsFarAsAsked) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile written(folder.filePath(name));
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(bytes);
        return written.fileName();
    };
    // Nothing ever writes to it: a read that opened it would wait until it is let go, long after the test.
    const test::NamedPipe fifo(folder.filePath("pipe.png"), 60s);
    ASSERT_TRUE(fifo.isValid());
    QLocalServer socket;
    ASSERT_TRUE(socket.listen(folder.filePath("socket.png")));
    QDir(folder.path()).mkdir("folder.png");

    struct Case {
        const char* what;
        QString path;
        qint64 limit;
        FileRead::Result read;
    };
    const std::vector<Case> cases{
        {"a file within the limit", file("tea.txt", "- [ ] Tea"), 100, Bytes{"- [ ] Tea", false}},
        {"a file of the limit", file("tea.txt", "- [ ] Tea"), 9, Bytes{"- [ ] Tea", false}},
        {"a file past the limit: its first bytes", file("tea.txt", "- [ ] Tea"), 5, Bytes{"- [ ]", true}},
        {"an empty file", file("empty.png", ""), 100, Bytes{"", false}},
        {"a file of several reads", file("large.bin", QByteArray(3 << 20, 'x')), 3 << 20,
         Bytes{QByteArray(3 << 20, 'x'), false}},
        {"a missing file", folder.filePath("gone.png"), 100, Failure::unreadable},
        {"a FIFO", fifo.path(), 100, Failure::notRegular},
        {"a device", "/dev/zero", 100, Failure::notRegular},
        {"a socket", socket.fullServerName(), 100, Failure::notRegular},
        {"a folder", folder.filePath("folder.png"), 100, Failure::notRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<std::int64_t> progress = 0;
        const FileRead::Result read = FileRead::regularFile(c.path, c.limit)(progress);
        EXPECT_TRUE(same(read, c.read)) << testing::PrintToString(read);
    }
    EXPECT_FALSE(fifo.wasOpened());
}

// A read whose thread the test lets go one step at a time.
struct Steps {
    std::mutex mutex;
    std::condition_variable changed;
    int allowed = 0;
    int made = 0;
    bool ended = false;

    void allow(int steps) {
        std::lock_guard lock(mutex);
        allowed = steps;
        changed.notify_all();
    }
    bool reached(int steps) {
        return test::waitUntil([&] {
            std::lock_guard lock(mutex);
            return made >= steps;
        });
    }
    bool hasEnded() {
        std::lock_guard lock(mutex);
        return ended;
    }
};

FileRead::Blocking stepping(const std::shared_ptr<Steps>& steps, int count) {
    return [steps, count](std::atomic<std::int64_t>& progress) -> FileRead::Result {
        std::unique_lock lock(steps->mutex);
        for (int step = 1; step <= count; ++step) {
            steps->changed.wait(lock, [&] { return steps->allowed >= step; });
            ++progress;
            steps->made = step;
            steps->changed.notify_all();
        }
        steps->ended = true;
        return Bytes{"done", false};
    };
}

// The read's progress holds its bound off; five seconds of the clock without progress end the wait with `stalled`
// while the read's thread is still blocked, and the thread ends later by itself. A read that ends is given as it
// is, without the clock moving.
TEST(FileRead, AReadThatMakesNoProgressForFiveSecondsIsGivenUp) {
    VirtualClock clock;
    auto steps = std::make_shared<Steps>();
    auto outcome = std::make_shared<test::TaskOutcome<FileRead::Result>>();
    auto watching = test::captureOutcome(FileRead::read(clock, stepping(steps, 3)), outcome);

    steps->allow(1);
    ASSERT_TRUE(steps->reached(1));
    clock.advance(4s);
    EXPECT_FALSE(outcome->done) << "the first step came within the bound";
    steps->allow(2);
    ASSERT_TRUE(steps->reached(2));
    clock.advance(4s);
    EXPECT_FALSE(outcome->done) << "the second step put the bound off";
    clock.advance(FileRead::stallLimit - 4s + 500ms);
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->value);
    EXPECT_TRUE(same(*outcome->value, Failure::stalled));
    EXPECT_FALSE(steps->hasEnded());

    // Let go, the thread ends by itself; nobody is told.
    steps->allow(3);
    EXPECT_TRUE(test::waitUntil([&] { return steps->hasEnded(); }));

    auto quick = std::make_shared<Steps>();
    quick->allow(1);
    auto ended = std::make_shared<test::TaskOutcome<FileRead::Result>>();
    auto reading = test::captureOutcome(FileRead::read(clock, stepping(quick, 1)), ended);
    ASSERT_TRUE(test::waitUntil([&] { return ended->done; }));
    EXPECT_TRUE(same(*ended->value, Bytes{"done", false}));
}

} // namespace
} // namespace quillop
