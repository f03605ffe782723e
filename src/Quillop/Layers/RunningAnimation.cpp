/*
 * Works out what an animated layer shows at a given moment. startAnimation settles the duration
 * and takes missing start values, or a fade's old contents, from what the layer showed at that
 * moment. apply later turns the current time into a fraction of that duration and writes the
 * result over `values`, leaving the animation itself unchanged. Telling the waiting transactions
 * is a separate call, releaseTransactions, which apply does not make even past the end.
 */
#include "Quillop/Layers/RunningAnimation.h"

#include "Quillop/Layers/Transaction.h"

#include <algorithm>

namespace quillop {

namespace {

double lengthOf(const AnimationTiming& timing, double unset) {
    return timing.duration > 0 ? timing.duration : unset;
}

AnimationValue keyframeValue(const KeyframeAnimation& a, double fraction) {
    const std::size_t n = a.values.size();
    if (n == 1) return a.values[0];
    auto timeOf = [&](std::size_t i) { return a.keyTimes.empty() ? double(i) / double(n - 1) : a.keyTimes[i]; };
    if (fraction <= timeOf(0)) return a.values[0];
    if (fraction >= timeOf(n - 1)) return a.values[n - 1];
    // Finds the last key at or before `fraction`, going no further than the last segment. With key
    // times 0, 0.2 and 1, a fraction of 0.6 moves i to 1, and u becomes (0.6 - 0.2) / 0.8 = 0.5.
    std::size_t i = 0;
    while (i + 2 < n && timeOf(i + 1) <= fraction) ++i;
    const double span = timeOf(i + 1) - timeOf(i);
    double u = span > 0 ? (fraction - timeOf(i)) / span : 1;
    // One function per segment: n values need n - 1 of them.
    if (!a.timingFunctions.empty()) u = a.timingFunctions[i].value(u);
    return interpolate(a.values[i], a.values[i + 1], u);
}

// A basic or keyframe animation `local` seconds into its `duration`.
void applyOne(const BasicAnimation& a, double local, double duration, LayerValues& values, const LayerValues& model) {
    const double progress = a.timing.value(local / duration);
    // A missing end value is read from the model at every call, so a change of the layer's own
    // value moves the target during the run. `from` is not checked, since startAnimation has
    // filled it.
    const AnimationValue to = a.to ? *a.to : read(a.keyPath, model);
    write(a.keyPath, interpolate(*a.from, to, progress), values);
}

void applyOne(const KeyframeAnimation& a, double local, double duration, LayerValues& values, const LayerValues&) {
    write(a.keyPath, keyframeValue(a, local / duration), values);
}

template <typename A> void fillStart(A& a, const LayerValues& presentation) {
    if constexpr (std::is_same_v<A, BasicAnimation>)
        if (!a.from) a.from = read(a.keyPath, presentation);
}

} // namespace

void RunningAnimation::releaseTransactions() {
    std::vector<std::shared_ptr<TransactionState>> waiting;
    // Emptying the member first makes a second call release nothing.
    waiting.swap(transactions);
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) (*it)->release();
}

void RunningAnimation::apply(double now, LayerValues& values, const LayerValues& model) const {
    const double elapsed = now - begin;
    const bool atEnd = elapsed >= duration;
    if (atEnd && !std::visit([](const auto& a) { return a.fillsForwards; }, animation)) return;
    const double local = std::clamp(elapsed, 0.0, duration);
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, AnimationGroup>) {
                const double groupTime = a.timing.value(local / duration) * duration;
                for (const AnimationGroup::Member& member : a.animations)
                    std::visit(
                        [&](const auto& m) {
                            const double length = lengthOf(m, duration);
                            // A member shorter than its group stops showing once it is over,
                            // unless it fills forwards: 0.4 s in a group of 1 s is gone from group
                            // time 0.4 s on. A member at least as long as the group is held with
                            // it at the end; one of 2 s is then held at half its time.
                            const bool shows = groupTime < length || m.fillsForwards || (atEnd && length >= duration);
                            if (shows) applyOne(m, std::min(groupTime, length), length, values, model);
                        },
                        member);
            } else if constexpr (std::is_same_v<A, FadeTransition>) {
                values.fadingFrom = fadeFrom;
                values.fadeProgress = a.timing.value(local / duration);
            } else {
                applyOne(a, local, duration, values, model);
            }
        },
        animation);
}

RunningAnimation startAnimation(Animation animation, std::string key, double now, const LayerValues& presentation) {
    double duration = defaultAnimationDuration;
    QImage fadeFrom;
    std::visit(
        [&](auto& a) {
            using A = std::decay_t<decltype(a)>;
            duration = lengthOf(a, defaultAnimationDuration);
            if constexpr (std::is_same_v<A, AnimationGroup>) {
                for (AnimationGroup::Member& member : a.animations)
                    std::visit([&](auto& m) { fillStart(m, presentation); }, member);
            } else if constexpr (std::is_same_v<A, FadeTransition>) {
                fadeFrom = presentation.contents;
            } else {
                fillStart(a, presentation);
            }
        },
        animation);
    return RunningAnimation{std::move(key), std::move(animation), now, duration, false, {}, std::move(fadeFrom)};
}

} // namespace quillop
