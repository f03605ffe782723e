#pragma once

// A print whose every row differs, for tests and benchmarks of the paper on screen: diagonal stripes with a
// solid left margin, so that a shift of a row or a column shows in a grab.

#include "PrintRendering/PrintJob.h"

#include <optional>
#include <utility>
#include <vector>

namespace quillop::test {

inline PrintJob stripes(int rows) {
    std::vector<Scanline> lines;
    for (int i = 0; i < rows; ++i) lines.emplace_back([i](int x) { return (x / 6 + i / 6) % 4 == 0 || x < 8; });
    return PrintJob{"Stripes", std::move(lines), PrintSource::api, std::nullopt, std::nullopt};
}

} // namespace quillop::test
