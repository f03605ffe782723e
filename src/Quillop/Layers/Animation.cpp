/*
 * Checks animations while they are built: the key path must be one that layers can animate, and
 * the values, key times and timing functions must fit it and each other.
 */
#include "Quillop/Layers/Animation.h"

#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop {

namespace {

// Runs in the initialiser lists, so keyPath is resolved before the constructor bodies check values
// against it.
KeyPath known(std::string_view name) {
    const std::optional<KeyPath> path = keyPathNamed(name);
    QUILLOP_REQUIRE(path.has_value(), "an animation needs a key path that layers can animate");
    return *path;
}

} // namespace

BasicAnimation::BasicAnimation(std::string_view name, std::optional<AnimationValue> fromValue,
                               std::optional<AnimationValue> toValue)
    : keyPath(known(name)), from(std::move(fromValue)), to(std::move(toValue)) {
    // Either end may be left out; only a value that is given is checked.
    QUILLOP_REQUIRE(!from || fits(keyPath, *from), "an animation's values must have its property's type");
    QUILLOP_REQUIRE(!to || fits(keyPath, *to), "an animation's values must have its property's type");
}

KeyframeAnimation::KeyframeAnimation(std::string_view name, std::vector<AnimationValue> keyValues,
                                     std::vector<double> times, std::vector<TimingFunction> timings)
    : keyPath(known(name)), values(std::move(keyValues)), keyTimes(std::move(times)),
      timingFunctions(std::move(timings)) {
    // Needed on its own, because the type check below passes for an empty list.
    QUILLOP_REQUIRE(!values.empty(), "a keyframe animation needs values");
    QUILLOP_REQUIRE(std::all_of(values.begin(), values.end(), [&](const auto& v) { return fits(keyPath, v); }),
                    "an animation's values must have its property's type");
    QUILLOP_REQUIRE(keyTimes.empty() || keyTimes.size() == values.size(), "one key time per value");
    QUILLOP_REQUIRE(std::is_sorted(keyTimes.begin(), keyTimes.end()), "key times must not decrease");
    // Three values make two segments, so two timing functions or none; a single value allows none.
    QUILLOP_REQUIRE(timingFunctions.empty() || timingFunctions.size() + 1 == values.size(),
                    "one timing function per segment");
}

} // namespace quillop
