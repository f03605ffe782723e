// The CPU cost of one long print, in virtual time against the fake printer: how many rows the program can send
// per second of its own CPU time. The link's pace (rows per second of virtual time) is reported beside it; the
// first must stay far above the second, so that the link and never the program sets the pace.
#include "FakeMXW01Printer.h"

#include "PrintRendering/PrintJob.h"
#include "PrinterBluetooth/PrinterConnection.h"
#include "Runtime/VirtualClock.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

using namespace quillop;
using quillop::test::FakeMXW01Printer;

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "PrinterBluetoothBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Delivers posted events and clock callbacks until `done` holds, jumping over idle virtual time.
template <typename Predicate> void runUntil(VirtualClock& clock, Predicate done) {
    while (!done()) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        if (done()) break;
        auto due = clock.nextDue();
        if (!due) break;
        if (*due <= clock.now()) {
            clock.runDue();
        } else {
            clock.advanceToNext();
        }
    }
}

PrintJob longJob(int rows) {
    PrintJob job;
    job.title = "Long";
    std::uint32_t seed = 7;
    for (int y = 0; y < rows; ++y) {
        job.rows.emplace_back([&](int) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 1;
        });
    }
    return job;
}

QCoro::Task<> printAndNote(std::shared_ptr<PrinterConnection> connection, PrintJob job, bool& done, bool& failed) {
    try {
        co_await connection->print(std::move(job));
    } catch (...) {
        failed = true;
    }
    done = true;
}

void PrintEightThousandRows(benchmark::State& state) {
    ensureApplication();
    const PrintJob job = longJob(PrintJob::maxRows);
    const int writeLength = int(state.range(0));
    double virtualSeconds = 0;
    std::int64_t rows = 0;

    for (auto _ : state) {
        state.PauseTiming();
        VirtualClock clock;
        auto fake = std::make_shared<FakeMXW01Printer>(clock);
        fake->link.maximumWriteLength = writeLength;
        auto connection =
            PrinterConnection::create(QUuid::createUuid(), "Bench", 100, true, KeptPrinters::Kind::bluetooth, clock);
        connection->adjustIntensityDuringPrint = [] { return false; };
        fake->connect();
        connection->attach(fake, "MXW01");
        connection->connected();
        runUntil(clock, [&] { return connection->isReady(); });
        bool done = false;
        bool failed = false;
        const Instant start = clock.now();
        state.ResumeTiming();

        auto task = printAndNote(connection, job, done, failed);
        runUntil(clock, [&] { return done; });

        state.PauseTiming();
        if (failed || int(fake->printedRows().size()) != PrintJob::maxRows + 1) state.SkipWithError("the print failed");
        virtualSeconds += toSeconds(clock.now() - start);
        rows += PrintJob::maxRows + 1;
        connection.reset();
        runUntil(clock, [&] { return !clock.nextDue() || *clock.nextDue() > clock.now(); });
        state.ResumeTiming();
    }
    state.counters["rows_per_cpu_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["rows_per_link_second"] = benchmark::Counter(double(rows) / virtualSeconds);
}

BENCHMARK(PrintEightThousandRows)->Arg(20)->Arg(182)->Unit(benchmark::kMillisecond);

} // namespace
