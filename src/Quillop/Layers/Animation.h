#pragma once

#include "Quillop/Layers/KeyPath.h"
#include "Quillop/Layers/TimingFunction.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace quillop {

// What every animation has: how long it runs and what happens when it has run. An animation starts when
// it is added to a layer (`Layer::addAnimation`), which takes a copy; changing it afterwards changes nothing.
// It never changes the layer's own (model) values: it only changes what the layer shows while it runs.
struct AnimationTiming {
    // Seconds. 0 leaves it unset: 0.25 s on its own, the group's duration inside a group.
    double duration = 0;
    // Keeps showing the last values after the end, as long as the animation stays on the layer.
    bool fillsForwards = false;
    // Takes the animation off the layer when it ends. Set it false together with `fillsForwards` to hold
    // the end values until the animation is removed.
    bool removedOnCompletion = true;
};

// Moves one property from one value to another. A missing `from` starts from what the layer shows when
// the animation is added; a missing `to` ends at the layer's own value, whatever it is by then.
struct BasicAnimation : AnimationTiming {
    // The key path names a property of `KeyPath`; the values must be of its type. Anything else is a
    // programming error that stops the program.
    BasicAnimation(std::string_view keyPath, std::optional<AnimationValue> from, std::optional<AnimationValue> to);

    KeyPath keyPath;
    std::optional<AnimationValue> from;
    std::optional<AnimationValue> to;
    TimingFunction timing = TimingFunction::linear();
};

// Moves one property through a list of values. Value i is reached at key time i (a fraction of the
// duration, not decreasing; evenly spaced when none are given); segment i, from value i to value i + 1,
// runs at the pace of timing function i (linear when none are given). Before the first key time the
// property shows the first value, after the last the last.
struct KeyframeAnimation : AnimationTiming {
    // One key time per value and one timing function per segment, or none of either. Anything else, an
    // unknown key path or a value of another type is a programming error that stops the program.
    KeyframeAnimation(std::string_view keyPath, std::vector<AnimationValue> values, std::vector<double> keyTimes = {},
                      std::vector<TimingFunction> timingFunctions = {});

    KeyPath keyPath;
    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    std::vector<TimingFunction> timingFunctions;
};

// Runs animations together on one layer, all starting with the group. Each sees the group's time after
// the group's own timing function; a member's unset duration is the group's, and no member runs past the
// group's end. Later members win where two move the same property.
struct AnimationGroup : AnimationTiming {
    using Member = std::variant<BasicAnimation, KeyframeAnimation>;
    explicit AnimationGroup(std::vector<Member> animations) : animations(std::move(animations)) {}

    std::vector<Member> animations;
    TimingFunction timing = TimingFunction::linear();
};

// Cross-fades the layer's contents: from the contents it shows when the transition is added to whatever
// contents it has while the transition runs.
struct FadeTransition : AnimationTiming {
    explicit FadeTransition(double seconds) { duration = seconds; }

    TimingFunction timing = TimingFunction::linear();
};

using Animation = std::variant<BasicAnimation, KeyframeAnimation, AnimationGroup, FadeTransition>;

} // namespace quillop
