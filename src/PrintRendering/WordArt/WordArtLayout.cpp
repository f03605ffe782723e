/*
 * Fixes the letter height and the width left beside the effect, gets the text as a bitmap from a
 * strike or an installed font, and bends it to that size.
 */
#include "PrintRendering/WordArt/WordArtLayout.h"

#include "Paint/RoundHalfUp.h"
#include "PrintRendering/WordArt/WordArtGeometry.h"
#include "PrintRendering/WordArt/WordArtText.h"
#include "PrintRendering/WordArt/WordArtWarp.h"

#include <algorithm>

namespace quillop::WordArt {

std::optional<Layout> layOut(const WordArtStyle& style, std::int64_t width, const DisplayFonts& fonts) {
    const std::int64_t f = letterHeight(style.size, width);
    const std::int64_t h = laidOutHeight(style.shape, f);
    const Margins margins = effectMargins(style.effect, f, h);
    // However wide the effect, the letters keep a little room.
    const std::int64_t a = std::max<std::int64_t>(width - margins.lead - margins.trail, 8);

    std::optional<Bitmap> text;
    if (!isDisplay(style.font)) {
        text = strikeText(style.text, style.font);
    } else if (const std::optional<std::string> name = fonts.installedName(style.font)) {
        text = fittedFontText(style.text, *name, f, a);
    }
    // A display face without an installed font also ends here, since neither branch has set a
    // text.
    if (!text) return std::nullopt;

    // The width keeps the text's proportions: 200 × 50 at f = 40 becomes 160. A line wider than a
    // is squeezed, not cut.
    std::int64_t w = roundHalfUp(double(text->width()) * double(f) / double(text->height()));
    w = std::clamp<std::int64_t>(w, 1, a);
    return Layout{f, warped(*text, style.shape, w, f)};
}

} // namespace quillop::WordArt
