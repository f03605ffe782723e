// The Text page renders the whole text again at every keystroke.
#include "PrintRendering/MarkdownLayout.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace quillop;

namespace {

// A 60-line shopping list with headings, nested checkboxes, numbers and inline styles.
std::string sixtyLines() {
    std::string text = "# Shopping for the week\n";
    for (int i = 1; i < 60; ++i) {
        switch (i % 6) {
        case 0:
            text += "## Aisle " + std::to_string(i) + "\n";
            break;
        case 1:
            text += "- [ ] **Milk** and _oat_ drink, " + std::to_string(i) + " l\n";
            break;
        case 2:
            text += "  - [x] ~~Eggs~~ from the market stall\n";
            break;
        case 3:
            text += std::to_string(i) + ". Bread, wholemeal if they have it, else any brown loaf\n";
            break;
        case 4:
            text += "- Apples \u00D76 and `pears`\n";
            break;
        default:
            text += "> Don't forget the bags\n";
            break;
        }
    }
    return text;
}

void keystroke(benchmark::State& state) {
    const MarkdownLayout layout{TextSize(state.range(0)), false, 384};
    // Two texts one keystroke apart, alternately, as while typing in the middle of the list.
    std::string before = sixtyLines();
    std::string after = before;
    after.insert(after.size() / 2, "x");
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout.render(flip ? after : before));
        flip = !flip;
    }
}

} // namespace

BENCHMARK(keystroke)
    ->ArgName("size")
    ->Arg(int(TextSize::small))
    ->Arg(int(TextSize::medium))
    ->Arg(int(TextSize::xlarge))
    ->Unit(benchmark::kMicrosecond);
