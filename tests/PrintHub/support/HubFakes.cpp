/*
 * Answers the agent's calls from values and functions that a test sets, and leaves traces of them
 * in public members. Printer calls and report callbacks suspend on the clock for a zero duration
 * before they record their data, so entries appear only once the clock has resumed them. The
 * callbacks from setup() hold a raw pointer to the recorder, which must outlive whatever calls
 * them.
 */
#include "PrintHub/support/HubFakes.h"

#include "support/TaskTesting.h"
#include <QThread>

namespace quillop::test {

QCoro::Task<HubResponse> ScriptedTransport::send(HubRequest request) {
    // Stored before the delay, so count() includes requests still in flight.
    requests.push_back(request);
    if (delay > Duration::zero()) {
        bool full = co_await clock_.sleep(delay);
        (void)full;
    }
    // The handler is looked up after the delay, so one set in the meantime applies to this
    // request.
    co_return handler ? handler(request) : answer(404);
}

std::size_t ScriptedTransport::count(const std::string& suffix) const {
    return std::size_t(std::ranges::count_if(requests, [&](const HubRequest& r) { return r.url.ends_with(suffix); }));
}

HubResponse answer(int status, const QByteArray& body) {
    return HubResponse{status, HubBytes(body.begin(), body.end()), std::nullopt};
}

QCoro::Task<std::vector<HubListedPrinter>> FakeHubPrinter::printers() {
    threads.insert(QThread::currentThread());
    co_await clock.sleep(Duration::zero());
    co_return listed;
}

QCoro::Task<HubPrinterState> FakeHubPrinter::state(std::optional<std::string> printerId) {
    threads.insert(QThread::currentThread());
    co_await clock.sleep(Duration::zero());
    asked.push_back(printerId);
    // No identifier shares the "" entry, while asked keeps the two apart.
    auto it = states.find(printerId.value_or(""));
    co_return it == states.end() ? HubPrinterState::ready : it->second;
}

QCoro::Task<PrintOutcome> FakeHubPrinter::print(PrintJob job) {
    threads.insert(QThread::currentThread());
    co_await clock.sleep(Duration::zero());
    jobs.push_back(job);
    // The job is already in jobs, so a print that throws here is still recorded.
    co_return printing ? printing(job) : PrintOutcome::simulated;
}

std::shared_ptr<NudgeStream> FakeNudges::start() {
    started = true;
    return stream;
}

void FakeNudges::stop() {
    stopped = true;
    stream->finish();
}

namespace {
// The parameters live in the coroutine's frame, so they survive the suspension without the
// callback that passed them.
QCoro::Task<> recordCheckIn(Recorder* r, CheckIn result) {
    r->threads.insert(QThread::currentThread());
    co_await r->clock.sleep(Duration::zero());
    // No suspension separates the two pushes, so index i means the same check-in in both vectors.
    r->checkInTimes.push_back(toSeconds(r->clock.now() - r->origin));
    r->checkIns.push_back(std::move(result));
}
QCoro::Task<> recordListening(Recorder* r, bool up) {
    r->threads.insert(QThread::currentThread());
    co_await r->clock.sleep(Duration::zero());
    r->listening.push_back(up);
}
QCoro::Task<> recordEvent(Recorder* r, HubEvent event) {
    r->threads.insert(QThread::currentThread());
    co_await r->clock.sleep(Duration::zero());
    r->events.push_back(std::move(event));
}
} // namespace

HubAgentSetup Recorder::setup(std::shared_ptr<HubTransport> transport, std::shared_ptr<HubPrinter> printer) {
    HubAgentSetup s;
    s.client = HubClient{"https://hub.example", "token", std::move(transport)};
    s.printer = std::move(printer);
    s.appVersion = "1.0";
    s.makeNudges = [this](const HubLinked::MQTT& settings) {
        // Each call makes a new listener; the recorder keeps a share, so the test can still reach
        // it.
        auto made = std::make_shared<FakeNudges>(settings);
        nudges.push_back(made);
        return made;
    };
    s.onCheckIn = [this](CheckIn c) { return recordCheckIn(this, std::move(c)); };
    s.onListening = [this](bool up) { return recordListening(this, up); };
    s.onEvent = [this](HubEvent e) { return recordEvent(this, std::move(e)); };
    return s;
}

} // namespace quillop::test
