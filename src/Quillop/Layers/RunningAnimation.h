#pragma once

#include "Quillop/Layers/Animation.h"
#include "Quillop/Layers/LayerValues.h"

#include <memory>
#include <string>
#include <vector>

namespace quillop {

struct TransactionState;

// An animation on a layer (the toolkit's own bookkeeping): the copy that was added, with every missing
// start value filled in, when it began, and the transactions that wait for it to end.
struct RunningAnimation {
    std::string key;
    Animation animation;
    double begin = 0;
    double duration = 0;
    bool ended = false;
    std::vector<std::shared_ptr<TransactionState>> transactions;
    // The contents a fade transition fades from.
    QImage fadeFrom;

    // Tells its transactions, innermost first, that it has ended or gone, once.
    void releaseTransactions();
    // Still within its duration.
    bool runs(double now) const { return now - begin < duration; }
    // Puts what the animation shows at `now` onto `values`; `model` holds the layer's own values, where
    // animations without an end value end.
    void apply(double now, LayerValues& values, const LayerValues& model) const;
};

// Starts an animation at `now` on a layer that shows `presentation` at that moment.
RunningAnimation startAnimation(Animation animation, std::string key, double now, const LayerValues& presentation);

// The duration of an animation whose duration was left unset.
inline constexpr double defaultAnimationDuration = 0.25;

} // namespace quillop
