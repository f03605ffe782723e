#pragma once

#include "PrintHub/CheckIn.h"
#include "PrintHub/HubClient.h"
#include "PrintHub/HubDecision.h"
#include "PrintHub/HubEvent.h"
#include "PrintHub/HubLinked.h"
#include "PrintHub/HubNudges.h"
#include "PrintHub/HubPrinter.h"
#include "Runtime/Cancellation.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quillop {

// What the application hands the agent. The printer's operations and the three callbacks are called and
// awaited on the application's thread; the agent then returns to its own.
struct HubAgentSetup {
    HubClient client;
    std::shared_ptr<HubPrinter> printer;
    std::string appVersion;
    // The wait between check-ins while the listener is down, and the base of the back-off.
    Duration interval = seconds(60);
    // The wait while the listener is up.
    Duration listeningInterval = seconds(3600);
    // The least time from the start of one check-in to the start of the next.
    Duration minimumGap = seconds(5);
    // The longest wait after failed check-ins.
    Duration maximumBackoff = seconds(900);
    std::function<std::shared_ptr<HubNudges>(const HubLinked::MQTT&)> makeNudges;
    std::function<QCoro::Task<>(CheckIn)> onCheckIn;
    std::function<QCoro::Task<>(bool)> onListening;
    std::function<QCoro::Task<>(HubEvent)> onEvent;
    // An object on the application's thread; the application object (the main thread) when none.
    QObject* application = nullptr;
};

// Keeps one linked Mac in touch with the hub: checks in, waits by a cadence that depends on the listener and
// on failures in a row, lets nudges cut a wait short, keeps the nudge listener in step with the hub, and
// reports every result. A serial executor: all its state lives on its own thread, and every operation can
// be called from any thread (the asynchronous ones return to the caller's thread).
class HubAgent : public QObject, public std::enable_shared_from_this<HubAgent> {
public:
    using Setup = HubAgentSetup;

    // The agent on a thread of its own, or (ownThread false, for tests on a virtual clock) on the calling
    // thread. The real clock when none is given.
    static std::shared_ptr<HubAgent> make(Setup setup, Clock* clock = nullptr, bool ownThread = true);
    ~HubAgent() override;

    // Begins the check-in loop, whose first check-in starts at once; does nothing while a loop runs.
    void start();
    // Ends the loop and the wait and stops the listener.
    QCoro::Task<> stop();
    // Starts the next check-in at once (subject to the minimum gap); several before the next wait count as one.
    void nudge();
    // Applies a decision to a waiting print; on success checks in at once. Throws HubError.
    QCoro::Task<> decide(std::string id, HubDecision decision);
    // The print's PNG. Throws HubError.
    QCoro::Task<HubBytes> png(std::string id);

private:
    HubAgent(Setup setup, Clock& clock);

    struct Nudges {
        HubLinked::MQTT settings;
        std::shared_ptr<HubNudges> source;
        std::shared_ptr<NudgeStream> events;
        std::uint64_t generation = 0;
    };

    static QCoro::Task<> run(std::shared_ptr<HubAgent> self, std::uint64_t loop, Cancellation cancelled);
    // On the agent's thread.
    static QCoro::Task<> stopping(std::shared_ptr<HubAgent> self);
    static QCoro::Task<> deciding(std::shared_ptr<HubAgent> self, std::string id, HubDecision decision);
    static QCoro::Task<> consume(std::weak_ptr<HubAgent> agent, std::shared_ptr<NudgeStream> events,
                                 std::uint64_t generation);

    QCoro::Task<> sleep(Instant since, int failures, Cancellation cancelled);
    QCoro::Task<> listen(std::optional<HubLinked::MQTT> settings);
    QCoro::Task<> handle(NudgeEvent event);
    QCoro::Task<CheckIn> checkIn();

    // Calls into the application on its thread, and comes back.
    QCoro::Task<> tell(std::function<QCoro::Task<>()> call);
    QObject* application() const;

    // Runs `work` on the agent's thread: at once when already there.
    void onExecutor(std::function<void()> work);
    // Cuts the wait in progress short; with `nudged`, the next check-in follows at once.
    void wake(bool nudged);
    void drainNudges(std::uint64_t generation);

    Setup setup_;
    Clock& clock_;
    std::optional<CancelSource> loop_;
    std::uint64_t loopCount_ = 0;
    std::optional<CancelSource> sleeper_;
    bool nudged_ = false;
    std::optional<Nudges> nudges_;
    std::uint64_t nudgeGenerations_ = 0;
    std::optional<std::uint64_t> consuming_;
    bool listening_ = false;
    std::set<std::string> knownWaiting_;
};

} // namespace quillop
