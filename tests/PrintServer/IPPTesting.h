/*
 * Builds IPP messages, posts them straight to the printer object's HTTP handler with no socket
 * between, and decodes what comes back. The printer gets a recording backend whose answers a test
 * sets through plain members. Printer and backend share one clock, so a long print costs virtual
 * time only. A test sends its requests, calls runUntil or runUntilIdle to let the jobs go on, and
 * then looks at the answers and at what the backend recorded.
 */
#pragma once

// A fake backend and a fixture that drives one IPP queue on the test's own thread with a virtual clock.

#include "IPPTestBytes.h"
#include "PrintServer/IPPPrinter.h"
#include "PrintServer/PrintBackend.h"
#include "Runtime/VirtualClock.h"
#include "Runtime/WorkPool.h"
#include "support/TaskTesting.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <stdexcept>

namespace quillop::test {

inline PrinterReport makeReport(bool connected, std::optional<bool> paper, bool simulating = false) {
    PrinterReport out;
    out.connected = connected;
    out.paper = paper;
    out.simulating = simulating;
    return out;
}

// Jobs that wait for their document may come from one client up to the same number.
inline IPPPrinterOptions limits(std::size_t maxWaitingBytes, int maxUnfinishedJobs) {
    IPPPrinterOptions options;
    options.maxWaitingBytes = maxWaitingBytes;
    options.maxUnfinishedJobs = maxUnfinishedJobs;
    // The fixture's requests come from one address unless a test changes `client`, so a lower
    // limit here could be reached before the total one.
    options.maxAwaitingDocumentPerClient = maxUnfinishedJobs;
    return options;
}

// Prints nothing: it validates each job as the application would, records it, and answers what the test set.
class QueueTestBackend final : public PrintBackend {
public:
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string>) override {
        std::lock_guard lock(mutex);
        co_return report;
    }

    std::shared_ptr<const PrinterReport> currentReport() override {
        std::lock_guard lock(mutex);
        if (!report) return nullptr;
        // A copy, so that a test changing `report` later does not alter what the caller holds.
        return std::make_shared<const PrinterReport>(*report);
    }

    QCoro::Task<PrintOutcome> print(PrintJob job) override {
        Duration wait;
        {
            // The lock ends before the sleep below. Held across it, it would block the test's own
            // thread as soon as that reads the records, and the clock would never be moved on.
            std::lock_guard lock(mutex);
            wait = printTime;
            // Noted before the wait, while `printed` is filled only on success: a job still
            // printing, or one that failed, is in `started` alone.
            started.push_back(job.title);
        }
        if (wait > Duration::zero()) co_await clock->sleep(wait);
        // The failures are read after the wait, so a test may still set one while the job prints.
        // They stay set and fail each later job too; `failure` wins when both are set.
        std::lock_guard lock(mutex);
        job.validate();
        if (failure) throw *failure;
        if (otherFailure) throw std::runtime_error(*otherFailure);
        printed.push_back(job);
        co_return outcome;
    }

    QCoro::Task<Tone> tone() override {
        std::lock_guard lock(mutex);
        ++toneAsked;
        co_return currentTone;
    }

    std::vector<PrintJob> printedJobs() {
        std::lock_guard lock(mutex);
        return printed;
    }

    // Guards the members below except `clock`, which print reads without it: set that before a job
    // starts, and always when `printTime` is above zero.
    std::mutex mutex;
    std::optional<PrinterReport> report = makeReport(true, true);
    PrintOutcome outcome = PrintOutcome::printed;
    std::optional<PrintFailure> failure;
    std::optional<std::string> otherFailure;
    Tone currentTone = Tone::standard();
    int toneAsked = 0;
    // A printer that takes this long (on `clock`) for every print.
    Clock* clock = nullptr;
    Duration printTime{0};
    std::vector<std::string> started;
    std::vector<PrintJob> printed;
};

inline std::string testDocument(const char* name) {
    return fileBytes(QString(QUILLOP_TEST_DATA "/../../PrintRendering/data/") + name);
}

// Looks in the job group by default, where job-id and job-state are; status-message is in the
// operation group.
inline const IPPAttribute* find(const IPPMessage& message, std::string_view name,
                                IPPGroup::Tag tag = IPPGroup::Tag::job) {
    return message.attribute(name, tag);
}

inline std::optional<std::string> statusMessage(const IPPMessage& answer) {
    const IPPAttribute* message = answer.attribute("status-message", IPPGroup::Tag::operation);
    return message ? message->string() : std::nullopt;
}

class IPPQueueTest : public ::testing::Test {
protected:
    void SetUp() override { makePrinter(); }
    // Nothing of a test may run on into the next one, whose clock is another.
    void TearDown() override { runUntilIdle(); }

    // SetUp has already made a default printer; a test that needs other limits calls this again,
    // and the backend keeps its records and settings.
    void makePrinter(IPPPrinterOptions options = {}, IPPPrinter::Configuration configuration = {}) {
        // An empty name counts as no configuration: model and UUID are then replaced too, even if
        // the caller set them.
        if (configuration.name.empty()) {
            configuration.name = "Quillop";
            configuration.makeAndModel = "MXW-W5 Thermal Printer";
            configuration.uuid = QUuid("{6F1A2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B}");
        }
        // One clock for both, or a print's duration and the printer's own timers would drift
        // apart. The caller's values for the two options below are overwritten.
        backend->clock = &clock;
        options.clock = &clock;
        options.sharedThreads = false;
        printer = IPPPrinter::create(configuration, backend, options);
    }

    HTTPResponse http(HTTPRequest request) { return runVirtual(clock, printer->handle(std::move(request))); }

    // The request as a client posts it to the queue.
    HTTPRequest httpPost(const IPPMessage& request, std::optional<std::string> host = "printer.local:8631") const {
        HTTPRequest http;
        http.method = "POST";
        http.path = "/ipp/print";
        http.headers["content-type"] = "application/ipp";
        if (host) http.headers["host"] = *host;
        http.body = request.encoded();
        // Changing `client` between two sends makes them come from different clients.
        http.peer = client;
        return http;
    }

    // Sends the request and decodes the answer, which must be a 200 IPP answer.
    IPPMessage send(const IPPMessage& request, std::optional<std::string> host = "printer.local:8631") {
        // The 200 speaks for HTTP only. A refused operation is still a 200, with its IPP status in
        // the `code` of the returned message.
        HTTPResponse response = http(httpPost(request, std::move(host)));
        EXPECT_EQ(response.status, 200) << response.body;
        EXPECT_EQ(response.contentType, "application/ipp");
        return decodedOrFail(response.body);
    }

    // A request with the two leading attributes and a printer-uri, then `extra` in the operation group.
    static IPPMessage request(IPPPrinter::Operation operation, std::vector<IPPAttribute> extra = {},
                              std::string data = {}, std::vector<IPPGroup> more = {}) {
        IPPMessage message;
        message.majorVersion = 2;
        message.minorVersion = 0;
        message.code = std::uint16_t(operation);
        message.requestID = 42;
        // IPP wants the charset first and the language second, so `extra` can only follow them.
        IPPGroup group{IPPGroup::Tag::operation,
                       {{"attributes-charset", {IPPValue::Charset{"utf-8"}}},
                        {"attributes-natural-language", {IPPValue::NaturalLanguage{"en"}}},
                        {"printer-uri", {IPPValue::URI{"ipp://printer.local:8631/ipp/print"}}}}};
        for (IPPAttribute& attribute : extra) group.attributes.push_back(std::move(attribute));
        message.groups.push_back(std::move(group));
        for (IPPGroup& group : more) message.groups.push_back(std::move(group));
        message.data = std::move(data);
        return message;
    }

    // The address the requests that `send` makes come from.
    std::string client = "192.0.2.1";

    static IPPAttribute jobID(std::int32_t id) { return {"job-id", {IPPValue::Integer{id}}}; }
    static IPPAttribute user(std::string name) { return {"requesting-user-name", {IPPValue::Name{std::move(name)}}}; }
    static IPPAttribute format(std::string type) {
        return {"document-format", {IPPValue::MimeMediaType{std::move(type)}}};
    }
    // A whole group, not an attribute: it goes into `more`, as in printJob(data, {}, {copies(2)}),
    // not into `extra`.
    static IPPGroup copies(std::int32_t n) { return {IPPGroup::Tag::job, {{"copies", {IPPValue::Integer{n}}}}}; }

    std::int32_t printJob(std::string data, std::vector<IPPAttribute> extra = {}, std::vector<IPPGroup> more = {}) {
        IPPMessage answer =
            send(request(IPPPrinter::Operation::printJob, std::move(extra), std::move(data), std::move(more)));
        EXPECT_EQ(answer.code, IPPStatus::ok) << statusMessage(answer).value_or("");
        const IPPAttribute* id = find(answer, "job-id");
        // Job ids start at 1 in IPP, so 0 means that the answer named no job.
        return id ? id->integer().value_or(0) : 0;
    }

    // The job has no document yet; the test sends that with a further request.
    std::int32_t createJob(std::vector<IPPAttribute> extra = {}) {
        IPPMessage answer = send(request(IPPPrinter::Operation::createJob, std::move(extra)));
        EXPECT_EQ(answer.code, IPPStatus::ok) << statusMessage(answer).value_or("");
        const IPPAttribute* id = find(answer, "job-id");
        return id ? id->integer().value_or(0) : 0;
    }

    IPPMessage jobAttributes(std::int32_t id) {
        return send(request(IPPPrinter::Operation::getJobAttributes, {jobID(id)}));
    }
    std::int32_t jobState(std::int32_t id) {
        const IPPMessage answer = jobAttributes(id);
        const IPPAttribute* state = find(answer, "job-state");
        // IPP numbers job states from 3 (pending) to 9 (completed), so 0 means that the answer
        // carried none.
        return state ? state->integer().value_or(0) : 0;
    }

    // Delivers events, runs due timers and finishes decodings until `done`; moves virtual time on only when
    // nothing else can make progress. Bounded in real time.
    bool runUntil(const std::function<bool()>& done) {
        // Real time, since the virtual clock can leap hours in an instant and would bound nothing.
        // `done` is called many times and should change nothing.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20'000) {
            settle(clock);
            if (done()) return true;
            // Virtual time stands still while a worker is busy; otherwise a timeout could fire
            // before a decoding that takes a few real milliseconds.
            if (workPool().activeThreadCount() > 0) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                continue;
            }
            // A worker may have finished between the first settle and the thread count, its result
            // posted but not delivered. Settling again delivers it before time moves on.
            settle(clock);
            if (done()) return true;
            // With a `printTime` of 10 s and nothing else due, this leaps the 10 s at once, and
            // the next round's settle lets the print finish.
            if (!clock.advanceToNext()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        // This does not end the test: a caller that cannot go on must check the result.
        ADD_FAILURE() << "the queue did not get there in time";
        return false;
    }
    // TearDown comes through here too, so `printer` must not be left null.
    bool runUntilIdle() {
        return runUntil([this] { return !printer->isPrinting(); });
    }

    // Declared before the backend and the printer, which hold its address, so that it is destroyed
    // after the fixture lets go of them.
    VirtualClock clock;
    std::shared_ptr<QueueTestBackend> backend = std::make_shared<QueueTestBackend>();
    std::shared_ptr<IPPPrinter> printer;
};

} // namespace quillop::test
