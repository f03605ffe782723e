#pragma once

// Stand-ins for the agent's neighbours: a scripted transport, the application's printers, a nudge listener
// driven by the test, and callbacks that record what the agent reports, with the virtual time of each.

#include "PrintHub/HubAgent.h"
#include "PrintHub/HubTransport.h"
#include "Runtime/VirtualClock.h"

#include <QByteArray>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quillop::test {

class ScriptedTransport : public HubTransport {
public:
    explicit ScriptedTransport(Clock& clock) : clock_(clock) {}
    QCoro::Task<HubResponse> send(HubRequest request) override;

    std::function<HubResponse(const HubRequest&)> handler;
    // How long each request takes.
    Duration delay = Duration::zero();
    std::vector<HubRequest> requests;
    // The requests whose URL ends with `suffix`.
    std::size_t count(const std::string& suffix) const;

private:
    Clock& clock_;
};

HubResponse answer(int status, const QByteArray& body = {});

// Each call takes a turn of the clock (it suspends, as the application's do) and notes its thread.
class FakeHubPrinter : public HubPrinter {
public:
    explicit FakeHubPrinter(Clock& clock) : clock(clock) {}
    QCoro::Task<std::vector<HubListedPrinter>> printers() override;
    QCoro::Task<HubPrinterState> state(std::optional<std::string> printerId) override;
    QCoro::Task<PrintOutcome> print(PrintJob job) override;

    std::vector<HubListedPrinter> listed;
    // By printer identifier, "" for the default printer; ready when missing.
    std::map<std::string, HubPrinterState> states;
    // Throws to fail a print; simulated when unset.
    std::function<PrintOutcome(const PrintJob&)> printing;
    Clock& clock;
    std::set<QThread*> threads;
    std::vector<std::optional<std::string>> asked;
    std::vector<PrintJob> jobs;
};

class FakeNudges : public HubNudges {
public:
    explicit FakeNudges(HubLinked::MQTT settings) : settings(std::move(settings)) {}
    std::shared_ptr<NudgeStream> start() override;
    void stop() override;

    HubLinked::MQTT settings;
    std::shared_ptr<NudgeStream> stream = std::make_shared<NudgeStream>();
    bool started = false;
    bool stopped = false;
};

struct Recorder {
    // Each report takes a turn of the clock and notes its thread.
    explicit Recorder(Clock& clock) : clock(clock), origin(clock.now()) {}
    Clock& clock;
    Instant origin;
    std::set<QThread*> threads;
    // Seconds since the recorder was made.
    std::vector<double> checkInTimes;
    std::vector<CheckIn> checkIns;
    std::vector<bool> listening;
    std::vector<HubEvent> events;
    std::vector<std::shared_ptr<FakeNudges>> nudges;

    // A setup whose callbacks and listener factory record into this recorder.
    HubAgentSetup setup(std::shared_ptr<HubTransport> transport, std::shared_ptr<HubPrinter> printer);
};

// Runs virtual time forward by `d`, delivering Qt events at every step.

} // namespace quillop::test
