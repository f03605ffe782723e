#pragma once

// A printer connection linked to a fake printer on a virtual clock, with its log collected: the fixture of the
// connection and print-sequence tests.

#include "FakeMXW01Printer.h"

#include "PrintRendering/PrintJob.h"
#include "PrinterBluetooth/PrinterConnection.h"
#include "PrinterProtocol/HexBytes.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quillop::test {

class PrinterHarness {
public:
    explicit PrinterHarness(KeptPrinters::Kind kind = KeptPrinters::Kind::bluetooth, int intensity = 100,
                            bool lighterWhenHot = false)
        : fake(std::make_shared<FakeMXW01Printer>(clock)),
          connection(PrinterConnection::create(QUuid::createUuid(), "Desk", intensity, lighterWhenHot, kind, clock)) {
        connection->onLog = [this](const std::string& line) { log.push_back(line); };
        connection->adjustIntensityDuringPrint = [this] { return adjustIntensityDuringPrint; };
        fake->onDisconnected = [this] { connection->detach(); };
    }

    ~PrinterHarness() {
        // Let the status poller see that its connection is gone, so that no task is left suspended.
        connection.reset();
        settle(clock);
        fake.reset();
        settle(clock);
    }

    // Connects the fake and runs the link set-up until the connection is ready.
    void link() {
        fake->connect();
        connection->attach(fake, "MXW01");
        connection->connected();
        runUntil([this] { return connection->isReady(); });
        // Let the first version and status replies land.
        clock.advance(std::chrono::milliseconds(100));
        settle(clock);
    }

    // Runs virtual time until `done` holds; gives up after an hour of it.
    template <typename Predicate> void runUntil(Predicate done) {
        const Instant limit = clock.now() + std::chrono::hours(1);
        settle(clock);
        while (!done() && clock.now() < limit && clock.advanceToNext()) settle(clock);
        ASSERT_TRUE(done()) << "the condition never held";
    }

    void runFor(Duration duration) { test::runFor(clock, duration); }

    // Prints and answers the failure, or none when the print returned normally.
    std::optional<PrintFailure> print(PrintJob job) {
        try {
            runVirtual(clock, connection->print(std::move(job)));
            return std::nullopt;
        } catch (const PrintFailure& failure) {
            return failure;
        }
    }

    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // Log lines from `from` on that begin with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix, std::size_t from = 0) const {
        std::vector<std::string> lines;
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].rfind(prefix, 0) == 0) lines.push_back(log[i]);
        return lines;
    }

    VirtualClock clock;
    std::shared_ptr<FakeMXW01Printer> fake;
    std::shared_ptr<PrinterConnection> connection;
    std::vector<std::string> log;
    bool adjustIntensityDuringPrint = false;
};

// A print started on a connection, watched until it ends.
struct RunningPrint {
    std::shared_ptr<TaskOutcome<void>> outcome = std::make_shared<TaskOutcome<void>>();
    QCoro::Task<> watcher;

    RunningPrint(PrinterConnection& connection, PrintJob job)
        : watcher(captureOutcome(connection.print(std::move(job)), outcome)) {}
    bool done() const { return outcome->done; }
    bool succeeded() const { return outcome->done && !outcome->error; }
    // The failure it ended with, or none.
    std::optional<PrintFailure> failure() const {
        if (!outcome->error) return std::nullopt;
        try {
            std::rethrow_exception(outcome->error);
        } catch (const PrintFailure& failure) {
            return failure;
        } catch (...) {
            ADD_FAILURE() << "a print failed with something other than a PrintFailure";
            return std::nullopt;
        }
    }
};

// A job of `rows` rows with a different pattern on every row, so that a lost, doubled or reordered row shows.
inline PrintJob patternJob(int rows, std::string title = "Pattern") {
    PrintJob job;
    job.title = std::move(title);
    job.rows.reserve(std::size_t(rows));
    std::uint32_t seed = 12345;
    for (int y = 0; y < rows; ++y) {
        job.rows.emplace_back([&](int) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 1;
        });
    }
    return job;
}

// The writes from index `from` on, as text: command frames as their bytes, and each run of row writes as
// "rows <count>x<size>" (or "rows <count>" followed by the sizes when they differ).
inline std::vector<std::string> trafficSummary(const std::vector<FakeMXW01Printer::Write>& writes,
                                               std::size_t from = 0) {
    std::vector<std::string> summary;
    std::size_t i = from;
    while (i < writes.size()) {
        if (!writes[i].isRow) {
            summary.push_back(hexBytes(writes[i].bytes));
            ++i;
            continue;
        }
        std::size_t end = i;
        bool sameSize = true;
        while (end < writes.size() && writes[end].isRow) {
            sameSize = sameSize && writes[end].bytes.size() == writes[i].bytes.size();
            ++end;
        }
        std::string run = "rows " + std::to_string(end - i);
        if (sameSize) {
            run += "x" + std::to_string(writes[i].bytes.size());
        } else {
            for (std::size_t k = i; k < end; ++k) run += " " + std::to_string(writes[k].bytes.size());
        }
        summary.push_back(run);
        i = end;
    }
    return summary;
}

} // namespace quillop::test
