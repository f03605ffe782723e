/*
 * Renders a line of text as a plain bitmap at one small fixed dot size, cropped to its ink.
 */
#include "PrintRendering/WordArt/WordArtGeometry.h"
#include "PrintRendering/WordArt/WordArtText.h"

#include "Paint/DisplayFonts.h"
#include "Paint/TextRendering.h"

namespace quillop::WordArt {

std::optional<Bitmap> strikeText(std::string_view text, FontName font) {
    const std::string drawn = drawnText(text);
    if (drawn.empty()) return std::nullopt;
    const std::int64_t size = font == FontName::geneva ? 9 : 12;
    const RenderedLine line = renderLine(drawn, font, size, Face::plain(), ChosenFonts::current());
    const Rect bounds = line.ink.inkBounds();
    // Letters without any ink leave an empty rectangle, which ends here as none instead of
    // reaching the crop.
    if (bounds.left >= bounds.right) return std::nullopt;
    return line.ink.cropped(bounds);
}

} // namespace quillop::WordArt
