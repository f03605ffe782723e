/*
 * Runs the frame loop on one-shot timers: requestFrame() arms the next frame, and tick() serves it
 * and arms another only while links or animating layers remain. The lists of links, layers and
 * hosts may change while a tick walks them, so it works from copies or a swapped-out list.
 * Completions and idle callbacks are queued and run later from a tick or a zero-delay timer.
 */
#include "Quillop/Layers/FrameClock.h"

#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerHost.h"
#include "Runtime/Contract.h"
#include "Runtime/RealClock.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quillop {

namespace {

FrameClock* installed = nullptr;

} // namespace

Duration FrameClock::displayInterval() {
    double rate = 60;
    // Without a QGuiApplication the cast gives null and 60 stands; rates below 1 are ignored,
    // which also avoids dividing by zero.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen(); screen && screen->refreshRate() >= 1) rate = screen->refreshRate();
    return seconds(1 / rate);
}

FrameClock::FrameClock(Clock& clock, Duration interval) : clock_(clock), interval_(interval), previous_(installed) {
    QUILLOP_REQUIRE(interval > Duration::zero(), "a frame clock ticks at a positive interval");
    installed = this;
}

FrameClock::~FrameClock() {
    // Links and hosts may outlive the clock: with clock_ null, a link's invalidate() returns
    // before touching the destroyed list. The timers are cancelled because their callbacks capture
    // this.
    for (DisplayLink* link : links_) link->clock_ = nullptr;
    for (LayerHost* host : hosts_) host->clock_ = nullptr;
    frame_.cancel();
    soon_.cancel();
    idleSoon_.cancel();
    if (installed == this) installed = previous_;
}

FrameClock& FrameClock::shared() {
    if (installed == nullptr) {
        // The application's frame clock lives as long as the process; it is never destroyed, so layers
        // that go late never find it gone.
        static FrameClock* application = new FrameClock(RealClock::shared(), displayInterval());
        installed = application;
    }
    return *installed;
}

double FrameClock::now() const {
    return toSeconds(clock_.now().time_since_epoch());
}

void FrameClock::requestFrame() {
    if (frame_.isPending()) return;
    const Instant at = clock_.now();
    // Rounds up to a multiple of the interval: with an interval of 10, time 23 gives (23 + 9) / 10
    // = 3 steps, so 30. Time 30 also gives 30; if that tick has already run, the lastTick_ check
    // moves the frame to 40.
    const auto steps = (at.time_since_epoch().count() + interval_.count() - 1) / interval_.count();
    Instant due{Duration(steps * interval_.count())};
    if (due <= lastTick_) due = lastTick_ + interval_;
    frame_ = clock_.callAfter(due - at, [this] { tick(); });
}

void FrameClock::tick() {
    lastTick_ = clock_.now();
    const double t = now();
    const double target = t + toSeconds(interval_);
    ticking_ = true;

    // A link may invalidate itself or others while it runs: call only those still registered.
    const std::vector<DisplayLink*> links = links_;
    for (DisplayLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->fire(t, target);

    std::vector<std::weak_ptr<Layer>> layers;
    // Swapped out so that layers registering during the walk land in the emptied list. A finished
    // layer clears registered_, which lets its next animation enter it again.
    layers.swap(animating_);
    for (const std::weak_ptr<Layer>& weak : layers) {
        const std::shared_ptr<Layer> layer = weak.lock();
        if (!layer) continue;
        if (layer->advanceAnimations(t))
            animating_.push_back(weak);
        else
            layer->registered_ = false;
    }

    runCompletions();
    const std::vector<LayerHost*> hosts = hosts_;
    for (LayerHost* host : hosts)
        if (std::find(hosts_.begin(), hosts_.end(), host) != hosts_.end()) host->flush();
    ticking_ = false;

    if (!links_.empty() || !animating_.empty())
        requestFrame();
    else
        checkIdle();
}

void FrameClock::complete(std::function<void()> completion) {
    completions_.push_back(std::move(completion));
    if (!ticking_ && !soon_.isPending()) soon_ = clock_.callAfter(Duration::zero(), [this] { runCompletions(); });
}

void FrameClock::runCompletions() {
    while (!completions_.empty()) {
        // Taken off the queue before the call, because a completion may queue another; the loop
        // then runs that one as well.
        std::function<void()> completion = std::move(completions_.front());
        completions_.pop_front();
        completion();
    }
}

void FrameClock::whenIdle(std::function<void()> callback) {
    idle_.push_back(std::move(callback));
    checkIdle();
}

bool FrameClock::animates() const {
    return ticking_ || frame_.isPending() || !links_.empty() || !animating_.empty();
}

void FrameClock::checkIdle() {
    if (idle_.empty() || idleSoon_.isPending() || animates()) return;
    idleSoon_ = clock_.callAfter(Duration::zero(), [this] { runIdle(); });
}

void FrameClock::runIdle() {
    // An animation that began meanwhile goes first: the frame that ends the last one looks again.
    if (animates()) return;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(idle_);
    for (std::function<void()>& callback : callbacks) callback();
}

} // namespace quillop
