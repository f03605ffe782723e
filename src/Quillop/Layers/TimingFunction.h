#pragma once

namespace quillop {

// How an animation's progress follows time: a cubic Bézier curve from (0, 0) to (1, 1) through the control
// points (x1, y1) and (x2, y2), mapping the fraction of the duration that has passed to the fraction of
// the change that is made.
struct TimingFunction {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    static constexpr TimingFunction linear() { return {0, 0, 1, 1}; }
    static constexpr TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }

    // The progress at `time` (a fraction of the duration; clamped to 0 ... 1).
    double value(double time) const;

    bool operator==(const TimingFunction&) const = default;
};

} // namespace quillop
