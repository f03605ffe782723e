/*
 * Looks up a backdrop's names in one table and paints it by handing a white canvas to the painter
 * of its kind. The enum value doubles as the table index, so enum, table and switch have to stay
 * in step.
 */
#include "PrintRendering/Photobooth/Backdrop.h"

#include "PrintRendering/Photobooth/BackdropPainters.h"
#include "Runtime/Contract.h"

namespace quillop {

namespace {
struct BackdropInfo {
    std::string_view raw;
    std::string_view title;
};
// Rows stand in the order of Kind because the lookups index with the kind directly: confetti is 2
// and finds the third row. A changed raw value would no longer match what was stored under the old
// one.
constexpr std::array<BackdropInfo, 8> infos{{
    {"snow", "Snow"},
    {"stars", "Stars"},
    {"confetti", "Confetti"},
    {"lights", "Fairy lights"},
    {"hearts", "Hearts"},
    {"curtain", "Curtain"},
    {"sunburst", "Sunburst"},
    {"words", "Your words at 45\u00B0"},
}};
} // namespace

const std::array<std::string_view, 2> Backdrop::sampleWords{"VELMORANT", "X-MAS 2026"};

std::string_view Backdrop::rawValue() const {
    return infos[kind_].raw;
}

std::string_view Backdrop::title() const {
    return infos[kind_].title;
}

std::optional<Backdrop> Backdrop::fromRaw(std::string_view raw) {
    for (Kind kind : allCases)
        if (infos[kind].raw == raw) return Backdrop(kind);
    // An empty or unknown string matches no row and ends here.
    return std::nullopt;
}

Raster Backdrop::render(int width, int height, int variant, const std::vector<std::string>& words, Backdrop backdrop) {
    QUILLOP_REQUIRE(variant >= 0, "a backdrop's variant is never negative");
    BackdropCanvas canvas(width, height);
    // A picture without rows or columns has nothing to paint on.
    if (width == 0 || height == 0) return canvas.takePicture();
    switch (backdrop) {
    case snow:
        paintSnow(canvas, variant);
        break;
    case stars:
        paintStars(canvas, variant);
        break;
    case confetti:
        paintConfetti(canvas, variant);
        break;
    case lights:
        paintLights(canvas, variant);
        break;
    case hearts:
        paintHearts(canvas, variant);
        break;
    case curtain:
        paintCurtain(canvas, variant);
        break;
    case sunburst:
        paintSunburst(canvas, variant);
        break;
    // Qualified because the parameter of the same name hides the enumerator.
    case Backdrop::words:
        paintWords(canvas, variant, words);
        break;
    }
    return canvas.takePicture();
}

} // namespace quillop
