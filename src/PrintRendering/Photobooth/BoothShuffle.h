#pragma once

#include "Runtime/Contract.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace quillop {

// A copy of the list in a random order: for a from its length down to 2, j = ⌊a × random()⌋, and entries
// a − 1 and j swap when they differ; one draw a step. `random` answers from 0 (inclusive) to 1 (exclusive).
template <typename T> std::vector<T> shuffled(std::vector<T> list, const std::function<double()>& random) {
    for (std::size_t a = list.size(); a >= 2; --a) {
        const double r = random();
        QUILLOP_REQUIRE(r >= 0 && r < 1, "the random source answers from 0 up to 1");
        const auto j = std::size_t(std::floor(double(a) * r));
        if (j != a - 1) std::swap(list[a - 1], list[j]);
    }
    return list;
}

} // namespace quillop
