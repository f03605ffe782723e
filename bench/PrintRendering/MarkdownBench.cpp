// The Text page lays out its whole text again as it is typed (at most once a frame, off the main thread), and the
// local API lays out the texts it is sent.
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

namespace {
// A text of about 2 MB, a letter of lines or a list, laid out to the Text page's limit of rows: parsed whole, as
// the Text page parses it, or only as far as it is laid out, as the local API does. Either takes far longer than a
// frame, which is why the Text page lays out off the main thread.
void longText(benchmark::State& state) {
    std::string text = "# Letter\n";
    const bool list = state.range(1) == 1;
    while (text.size() < 2'000'000)
        text += (list ? "- [ ] Milk, number " : "A line of the letter, number ") + std::to_string(text.size()) + "\n";
    const MarkdownLayout layout{TextSize::medium, false, 384};
    const bool whole = state.range(0) == 1;
    for (auto _ : state) {
        auto bounded = whole ? layout.render(MarkdownDocument(text), 16000) : layout.render(text, 16000);
        benchmark::DoNotOptimize(bounded.raster.rows(128));
    }
}
} // namespace

BENCHMARK(longText)->ArgNames({"parsedWhole", "list"})->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);
