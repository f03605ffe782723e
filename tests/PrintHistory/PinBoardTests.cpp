#include "PrintHistory/PinBoard.h"
#include "PrintHistory/PinJson.h"
#include "PrintHistory/StoreDates.h"
#include "Runtime/WorkPool.h"
#include "StoreTesting.h"

#include <QDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <semaphore>

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

class PinBoardStore : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath("Quillop/Pins"); }
    QString indexPath() const { return folder() + "/pins.json"; }
    std::unique_ptr<PinBoard> open() { return std::make_unique<PinBoard>(folder()); }

    QTemporaryDir dir;
    const Date date = *dateFromIsoText("2025-01-31T09:15:00Z") + 700ms;
};

TEST_F(PinBoardStore, PinsComeBackAtTheNextStart) {
    PrintJob job = jobOf(4, "Note");
    job.sender = "Ana";
    job.source = PrintSource::hub;
    job.printer = "Desk";
    Pin first, second;
    {
        auto board = open();
        first = *board->pin(job, date, {120.5, 800});
        second = *board->pin(job, date, {10, 20});
        EXPECT_EQ(first.title, "Note");
        EXPECT_EQ(first.sender, "Ana");
        EXPECT_EQ(first.rows, 12);
        EXPECT_EQ(first.turns, 0);
        EXPECT_EQ(isoDateText(first.date), "2025-01-31T09:15:00Z");
    }
    // The same print pinned twice is two pins with two pictures.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(pngFiles(folder()).size(), 2);

    auto board = open();
    EXPECT_EQ(board->pins(), (std::vector<Pin>{first, second}));
    // Printed again from the desktop: the default printer, as the user's own print.
    EXPECT_EQ(board->job(first), (PrintJob{"Note", picture(4), PrintSource::menu, "Ana", std::nullopt}));
    EXPECT_EQ(board->pngURL(first.id).toLocalFile(), folder() + "/" + QString::fromStdString(first.pngName()));

    QFile::remove(board->pngURL(first.id).toLocalFile());
    EXPECT_FALSE(board->job(first));
}

TEST_F(PinBoardStore, MovesAndTurnsWriteOnlyForAPinTheyFind) {
    auto board = open();
    const Pin pin = *board->pin(jobOf(1), date, {100, 200});
    int changes = 0;
    QObject::connect(board.get(), &PinBoard::pinsChanged, [&] { ++changes; });
    // With the file gone, any write shows.
    QFile::remove(indexPath());

    board->move(pin.id, {100, 200});
    board->move(QUuid::createUuid(), {1, 2});
    board->turn(QUuid::createUuid(), 1);
    board->unpin(QUuid::createUuid());
    EXPECT_FALSE(QFile::exists(indexPath()));
    EXPECT_EQ(changes, 0);

    board->move(pin.id, {300, 400});
    EXPECT_EQ(board->pins()[0].anchor, (ScreenPoint{300, 400}));
    EXPECT_EQ(changes, 1);
    // Written on the work pool, by itself.
    workPool().waitForDone();
    EXPECT_TRUE(QFile::exists(indexPath()));

    struct Turn {
        std::int64_t by;
        std::int64_t expected;
    };
    for (const Turn t : {Turn{1, 1}, Turn{1, 2}, Turn{1, 3}, Turn{1, 0}, Turn{-1, 3}, Turn{4, 3}, Turn{-6, 1}}) {
        board->turn(pin.id, t.by);
        EXPECT_EQ(board->pins()[0].turns, t.expected) << t.by;
    }
    // A whole round changes nothing to observe, and still saves.
    board->waitForWrites();
    QFile::remove(indexPath());
    const int before = changes;
    board->turn(pin.id, 4);
    EXPECT_EQ(changes, before);
    board->waitForWrites();
    EXPECT_TRUE(QFile::exists(indexPath()));
    EXPECT_EQ(open()->pins()[0].turns, 1);

    board->unpin(pin.id);
    EXPECT_TRUE(board->pins().empty());
    board->waitForWrites();
    EXPECT_TRUE(pngFiles(folder()).isEmpty());
    EXPECT_EQ(indexArray(indexPath()), QJsonArray());
}

TEST_F(PinBoardStore, DropsAPinWhosePictureIsGoneWithoutRewriting) {
    Pin kept, gone;
    {
        auto board = open();
        kept = *board->pin(jobOf(1), date, {1, 1});
        gone = *board->pin(jobOf(2), date, {2, 2});
        QFile::remove(board->pngURL(gone.id).toLocalFile());
    }
    const QByteArray written = fileBytes(indexPath());
    auto board = open();
    EXPECT_EQ(board->pins(), std::vector<Pin>{kept});
    EXPECT_EQ(fileBytes(indexPath()), written);
    board->move(kept.id, {5, 5});
    board->waitForWrites();
    EXPECT_EQ(indexArray(indexPath()).size(), 1);
}

TEST_F(PinBoardStore, KeepsTheGoodPinsOfAPartlyBadIndex) {
    Pin first, second;
    {
        auto board = open();
        first = *board->pin(jobOf(1), date, {1, 1});
        second = *board->pin(jobOf(2), date, {2, 2});
    }
    QJsonArray array = indexArray(indexPath());
    array.insert(1, QJsonObject{{"id", "broken"}});
    const QByteArray original = QJsonDocument(array).toJson();
    writeBytes(indexPath(), original);

    auto board = open();
    EXPECT_EQ(board->pins(), (std::vector<Pin>{first, second}));
    board->unpin(first.id);
    board->waitForWrites();
    EXPECT_EQ(fileBytes(indexPath() + ".unreadable"), original);
    EXPECT_EQ(indexArray(indexPath()).size(), 1);
}

// A drop comes while the pin still swings: its write waits on the work pool rather than holding the main thread
// up, and the board on the disk still follows every change in order. Here the pool's threads are all held, so
// that the writes wait.
TEST_F(PinBoardStore, MovesAreWrittenOnTheWorkPoolInOrderWithNewPins) {
    auto board = open();
    const Pin first = *board->pin(jobOf(1), date, {1, 1});
    const auto anchors = [&] {
        std::vector<ScreenPoint> stored;
        for (const QJsonValue pin : indexArray(indexPath())) stored.push_back(std::get<Pin>(decodePin(pin)).anchor);
        return stored;
    };

    const int threads = workPool().maxThreadCount();
    std::counting_semaphore<> go(0);
    std::atomic<int> holding{0};
    // Bounded, so that the case ends (failing) if anything waits for the pool.
    const auto holdPool = [&] {
        holding = 0;
        for (int i = 0; i < threads; ++i)
            workPool().start([&] {
                ++holding;
                (void)go.try_acquire_for(std::chrono::seconds(20));
            });
        while (holding.load() < threads) QThread::yieldCurrentThread();
    };
    holdPool();

    board->move(first.id, {2, 2});
    board->move(first.id, {3, 3});
    EXPECT_EQ(anchors(), (std::vector<ScreenPoint>{{1, 1}})) << "the moves wait for the pool";
    // A new pin is written at once, with the moves before it; the moves' own write then has nothing older to put
    // over it.
    const Pin second = *board->pin(jobOf(2), date, {9, 9});
    EXPECT_EQ(anchors(), (std::vector<ScreenPoint>{{3, 3}, {9, 9}}));
    go.release(threads);
    workPool().waitForDone();
    EXPECT_EQ(anchors(), (std::vector<ScreenPoint>{{3, 3}, {9, 9}}));
    board->move(second.id, {8, 8});
    workPool().waitForDone();
    EXPECT_EQ(anchors(), (std::vector<ScreenPoint>{{3, 3}, {8, 8}}));

    // A new pin that cannot be written leaves the move before it to be written as it would have been.
    holdPool();
    board->move(second.id, {7, 7});
    ASSERT_TRUE(QFile::remove(indexPath()));
    ASSERT_TRUE(QDir().mkdir(indexPath()));
    EXPECT_FALSE(board->pin(jobOf(3), date, {6, 6}));
    ASSERT_TRUE(QDir().rmdir(indexPath()));
    go.release(threads);
    workPool().waitForDone();
    EXPECT_EQ(anchors(), (std::vector<ScreenPoint>{{3, 3}, {7, 7}}));

    // A board that ends writes what still waits.
    holdPool();
    board->move(first.id, {4, 4});
    board.reset();
    EXPECT_EQ(anchors(), (std::vector<ScreenPoint>{{4, 4}, {7, 7}}));
    go.release(threads);
    workPool().waitForDone();
    EXPECT_EQ(open()->pins()[0].anchor, (ScreenPoint{4, 4}));
}

} // namespace
