#include "PrintHub/HubAgent.h"

#include "PrintHub/OwnThread.h"
#include "Runtime/CallOn.h"
#include "Runtime/Contract.h"
#include "Runtime/RealClock.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace quillop {

std::shared_ptr<HubAgent> HubAgent::make(Setup setup, Clock* clock, bool ownThread) {
    auto* agent = new HubAgent(std::move(setup), clock ? *clock : RealClock::shared());
    return ownThread ? onOwnThread(agent, QStringLiteral("quillop.hub")) : onThisThread(agent);
}

HubAgent::HubAgent(Setup setup, Clock& clock) : setup_(std::move(setup)), clock_(clock) {
    QUILLOP_REQUIRE(setup_.printer && setup_.client.transport, "the agent needs a printer and a transport");
    QUILLOP_REQUIRE(setup_.makeNudges && setup_.onCheckIn && setup_.onListening && setup_.onEvent,
                    "the agent needs its listener factory and its three callbacks");
}

QObject* HubAgent::application() const {
    return setup_.application ? setup_.application : QCoreApplication::instance();
}

QCoro::Task<> HubAgent::tell(std::function<QCoro::Task<>()> call) {
    try {
        auto telling = callOn(application(), std::move(call));
        co_await telling;
    } catch (...) {
        // What the application makes of a report is its own business; the agent goes on.
    }
}

HubAgent::~HubAgent() {
    // The listener is stopped before it is let go.
    if (nudges_) nudges_->source->stop();
}

void HubAgent::onExecutor(std::function<void()> work) {
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void HubAgent::start() {
    auto self = shared_from_this();
    onExecutor([self] {
        if (self->loop_) return;
        self->loop_.emplace();
        // The loop holds the agent; it ends by itself on a moved or unlinked hub, or when stopped.
        run(self, ++self->loopCount_, self->loop_->token());
    });
}

void HubAgent::nudge() {
    auto self = shared_from_this();
    onExecutor([self] { self->wake(true); });
}

void HubAgent::wake(bool nudged) {
    if (nudged) nudged_ = true;
    if (sleeper_) sleeper_->cancel();
}

QCoro::Task<> HubAgent::stop() {
    std::shared_ptr<HubAgent> self = shared_from_this();
    return callOn(this, [self] { return stopping(self); });
}

QCoro::Task<> HubAgent::decide(std::string id, HubDecision decision) {
    std::shared_ptr<HubAgent> self = shared_from_this();
    return callOn(this, [self, id = std::move(id), decision] { return deciding(self, id, decision); });
}

QCoro::Task<HubBytes> HubAgent::png(std::string id) {
    std::shared_ptr<HubAgent> self = shared_from_this();
    return callOn(this, [self, id = std::move(id)] { return self->setup_.client.png(id); });
}

QCoro::Task<> HubAgent::stopping(std::shared_ptr<HubAgent> self) {
    if (self->loop_) {
        self->loop_->cancel();
        self->loop_.reset();
    }
    if (self->sleeper_) self->sleeper_->cancel();
    auto stopped = self->listen(std::nullopt);
    co_await stopped;
}

QCoro::Task<> HubAgent::deciding(std::shared_ptr<HubAgent> self, std::string id, HubDecision decision) {
    // The count of prints made ready is not needed: the check-in that follows fetches them.
    auto asked = self->setup_.client.decide(id, decision);
    std::int64_t ready = co_await asked;
    (void)ready;
    self->wake(true);
}

QCoro::Task<> HubAgent::run(std::shared_ptr<HubAgent> self, std::uint64_t loop, Cancellation cancelled) {
    int failures = 0;
    while (!cancelled.isCancelled()) {
        const Instant start = self->clock_.now();
        CheckIn result = co_await self->checkIn();
        auto told = self->tell([self, result] { return self->setup_.onCheckIn(result); });
        co_await told;

        if (std::holds_alternative<CheckIn::Done>(result.result)) {
            failures = 0;
        } else if (std::holds_alternative<CheckIn::Failed>(result.result)) {
            ++failures;
        } else {
            // Moved or unlinked: this agent's work is over; the application replaces or drops it.
            auto stopped = self->listen(std::nullopt);
            co_await stopped;
            if (self->loopCount_ == loop) self->loop_.reset();
            co_return;
        }

        auto waited = self->sleep(start, failures, cancelled);
        co_await waited;
        const Duration elapsed = self->clock_.now() - start;
        if (elapsed < self->setup_.minimumGap) {
            // Cut short only by stopping, which ends the loop anyway.
            auto gap = self->clock_.sleep(self->setup_.minimumGap - elapsed, cancelled);
            bool full = co_await gap;
            (void)full;
        }
    }
}

QCoro::Task<> HubAgent::sleep(Instant since, int failures, Cancellation cancelled) {
    while (true) {
        if (cancelled.isCancelled()) co_return;
        if (nudged_) {
            nudged_ = false;
            co_return;
        }
        Duration wait;
        if (failures <= 0) {
            wait = listening_ ? setup_.listeningInterval : setup_.interval;
        } else {
            // The back-off does not depend on the listener.
            const Duration doubled = setup_.interval * (std::int64_t(1) << std::min(failures, 10));
            wait = std::min(doubled, setup_.maximumBackoff);
        }
        const Duration remaining = wait - (clock_.now() - since);
        if (remaining <= Duration::zero()) co_return;
        // A nudge or a change of the listener cancels this sleeper; the wait is then worked out again from
        // the same start.
        sleeper_.emplace();
        auto sleeper = clock_.sleep(remaining, sleeper_->token());
        bool full = co_await sleeper;
        (void)full;
        sleeper_.reset();
    }
}

QCoro::Task<> HubAgent::listen(std::optional<HubLinked::MQTT> settings) {
    if (nudges_ && settings && nudges_->settings == *settings) co_return;
    if (!nudges_ && !settings) co_return;
    if (nudges_) {
        Nudges old = std::move(*nudges_);
        nudges_.reset();
        old.source->stop();
        QObject::disconnect(old.events.get(), nullptr, this, nullptr);
        if (listening_) {
            listening_ = false;
            auto told = tell([this] { return setup_.onListening(false); });
            co_await told;
        }
    }
    if (settings) {
        Nudges fresh{*settings, setup_.makeNudges(*settings), nullptr, ++nudgeGenerations_};
        fresh.events = fresh.source->start();
        const std::uint64_t generation = fresh.generation;
        connect(
            fresh.events.get(), &NudgeStream::arrived, this, [this, generation] { drainNudges(generation); },
            Qt::QueuedConnection);
        nudges_ = std::move(fresh);
        // Events that came before the connection are read too.
        QMetaObject::invokeMethod(
            this, [this, generation] { drainNudges(generation); }, Qt::QueuedConnection);
    }
}

void HubAgent::drainNudges(std::uint64_t generation) {
    if (!nudges_ || nudges_->generation != generation || consuming_ == generation) return;
    consuming_ = generation;
    consume(weak_from_this(), nudges_->events, generation);
}

QCoro::Task<> HubAgent::consume(std::weak_ptr<HubAgent> agent, std::shared_ptr<NudgeStream> events,
                                std::uint64_t generation) {
    while (true) {
        // The agent is held only while it handles one event; a released agent ignores the rest.
        std::shared_ptr<HubAgent> self = agent.lock();
        if (!self) co_return;
        const bool current = self->nudges_ && self->nudges_->generation == generation;
        std::optional<NudgeEvent> event = current ? events->take() : std::nullopt;
        if (!event) {
            if (self->consuming_ == generation) self->consuming_.reset();
            co_return;
        }
        auto handled = self->handle(std::move(*event));
        co_await handled;
    }
}

QCoro::Task<> HubAgent::handle(NudgeEvent event) {
    switch (event.kind) {
    case NudgeEvent::Kind::nudge:
        wake(true);
        break;
    case NudgeEvent::Kind::listening:
        if (!listening_) {
            listening_ = true;
            auto told = tell([this] { return setup_.onListening(true); });
            co_await told;
        }
        // Check in at once, and then wait the listening interval.
        wake(true);
        break;
    case NudgeEvent::Kind::notListening:
        if (listening_) {
            listening_ = false;
            auto told = tell([this] { return setup_.onListening(false); });
            co_await told;
        }
        // The wait in progress is worked out again with the shorter interval.
        wake(false);
        break;
    }
}

} // namespace quillop
