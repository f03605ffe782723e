/*
 * Turns a style into a picture in a fixed order: the text is laid out and bent, a gradient fill
 * gets its dithered mask, and the composition adds effect and fill.
 */
#include "PrintRendering/WordArt/WordArt.h"

#include "PrintRendering/WordArt/WordArtDots.h"
#include "PrintRendering/WordArt/WordArtLayout.h"

namespace quillop {

std::optional<WordArtPicture> renderWordArt(const WordArtStyle& style, std::int64_t width, const Pattern& pattern,
                                            const DisplayFonts& fonts) {
    const std::optional<WordArt::Layout> layout = WordArt::layOut(style, width, fonts);
    if (!layout) return std::nullopt;
    std::optional<Bitmap> gradient;
    // The mask takes the bent bitmap's own size, so one offset places both.
    if (style.fill == WordArtFill::gradient)
        gradient = WordArt::gradientMask(style.shape, layout->bent.width(), layout->f, layout->bent.height(),
                                         style.direction, style.dither);
    return WordArt::composed(layout->bent, style.fill, style.effect, pattern, layout->f, gradient);
}

} // namespace quillop
