// The application's print backend as the server's threads use it: its calls reach the model on the main thread
// and end back on the caller's thread, whatever the interleaving; the printer's report is read at once from
// what the model published.

#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppPrintBackend.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Runtime/VirtualClock.h"
#include "support/EventThread.h"
#include "support/LateAwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <latch>

namespace quillop {
namespace {

using ServerThread = test::EventThread;

class AppPrintBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
        model = std::make_unique<AppModel>(clock, [this](AppSettings&, bool, int) {
            auto made = std::make_unique<test::FakePrinters>();
            desk = &made->add("Desk");
            printers = made.get();
            return made;
        });
    }
    static bool waitFor(const std::function<bool()>& condition) {
        QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }

    VirtualClock clock;
    test::FakePrinters* printers = nullptr;
    test::FakeAppPrinter* desk = nullptr;
    std::unique_ptr<AppModel> model;
};

QCoro::Task<> askLate(AppPrintBackend& backend, std::latch& ended, std::optional<PrinterReport>& seen,
                      QThread*& endedOn) {
    auto asking = backend.status(std::nullopt);
    // Queued to the main thread behind the backend's own part there.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ended] { ended.count_down(); });
    std::optional<PrinterReport> report =
        co_await test::LateAwait<std::optional<PrinterReport>>(asking, [&] { ended.wait(); });
    endedOn = QThread::currentThread();
    seen = std::move(report);
}

// The request that hung or crashed the application: a server thread asks for the printer's report, and the main
// thread has done the asking before the server thread registers as the awaiter.
TEST_F(AppPrintBackendTest, AServerThreadGetsItsAnswerWhenTheMainThreadIsDoneBeforeItAwaits) {
    AppPrintBackend backend(model.get(), std::nullopt);
    ServerThread server;
    std::latch ended(1);
    std::optional<PrinterReport> seen;
    QThread* endedOn = nullptr;
    server.post([&] { askLate(backend, ended, seen, endedOn); });
    ASSERT_TRUE(waitFor([&] { return seen.has_value(); }));
    EXPECT_EQ(seen->printer, "Desk");
    EXPECT_TRUE(seen->connected);
    EXPECT_EQ(endedOn, &server.thread);
}

// The IPP queues' attributes read the report as published, on the server's thread, while the main thread is busy;
// each reading may start a status refresh, at most one per interval.
TEST_F(AppPrintBackendTest, TheCurrentReportIsReadWithoutTheMainThreadAndRefreshesAtMostOncePerInterval) {
    AppPrintBackend base(model.get(), std::nullopt);
    AppPrintBackend own(model.get(), uuidText(desk->id()));
    AppPrintBackend gone(model.get(), uuidText(QUuid::createUuid()));
    desk->ready = false;
    printers->updated();
    const int before = desk->statusRequests;

    ServerThread server;
    std::latch read(1);
    std::shared_ptr<const PrinterReport> fromBase, fromOwn, fromGone, again;
    server.post([&] {
        fromBase = base.currentReport();
        fromOwn = own.currentReport();
        fromGone = gone.currentReport();
        again = base.currentReport();
        read.count_down();
    });
    // The main thread does not run its events meanwhile.
    read.wait();
    ASSERT_TRUE(fromBase && fromOwn);
    EXPECT_FALSE(fromGone);
    EXPECT_FALSE(fromBase->connected);
    EXPECT_EQ(fromOwn->printer, "Desk");
    EXPECT_EQ(desk->statusRequests, before);
    // Each backend started one refresh (the base one once for its two readings); they run on the main thread.
    waitFor([&] { return desk->statusRequests >= before + 3; });
    QCoreApplication::processEvents();
    EXPECT_EQ(desk->statusRequests, before + 3);

    desk->ready = true;
    model->setSimulate(true);
    std::shared_ptr<const PrinterReport> later;
    server.post([&] { later = base.currentReport(); });
    ASSERT_TRUE(waitFor([&] { return later != nullptr; }));
    EXPECT_TRUE(later->simulating);
}

} // namespace
} // namespace quillop
