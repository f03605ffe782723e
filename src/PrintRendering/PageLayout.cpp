/*
 * Concatenates pages of rows into one strip, putting the same shared block of separator rows
 * between neighbours.
 */
#include "PrintRendering/PageLayout.h"

namespace quillop::PageLayout {

const std::vector<Scanline>& separator() {
    // A function-local static is built once, safely, on first use from any thread.
    static const std::vector<Scanline> rows = [] {
        // The three runs, 24 + 2 + 24, must add up to `separatorRows`, which `join` uses to size
        // its strip.
        std::vector<Scanline> out(24, Scanline::blank());
        Scanline dashes([](int x) { return x % 16 < 10; });
        out.insert(out.end(), 2, dashes);
        out.insert(out.end(), 24, Scanline::blank());
        return out;
    }();
    return rows;
}

std::vector<Scanline> join(std::span<const std::vector<Scanline>> pages) {
    std::size_t total = 0;
    for (const auto& page : pages) total += page.size();
    // The size is unsigned, so without the check an empty input would wrap at 0 − 1. Three pages
    // add 2 × 50 = 100 rows.
    if (!pages.empty()) total += (pages.size() - 1) * separatorRows;

    std::vector<Scanline> strip;
    strip.reserve(total);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) strip.insert(strip.end(), separator().begin(), separator().end());
        strip.insert(strip.end(), pages[i].begin(), pages[i].end());
    }
    return strip;
}

} // namespace quillop::PageLayout
