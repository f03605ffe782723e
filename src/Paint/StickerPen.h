#pragma once

#include "Paint/Bitmap.h"
#include "Paint/DesignShapes.h"
#include "Paint/Pattern.h"
#include "Paint/StickerKind.h"

#include <cstdint>

namespace quillop {

// The surface one sticker is drawn on, at the sticker's size before turning. Ink 1 is black; paper 1 with
// ink 0 is opaque white; both 0 is see-through. Dot (i, g) stands for the design point
// ((i + 0.5) / across, (g + 0.5) / down) of the 80 × 64 design space.
class Pen {
public:
    // Sizes below 1 are taken as 1.
    Pen(std::int64_t width, std::int64_t height);

    Bitmap ink;
    Bitmap paper;
    // Dots per design unit.
    double across = 1;
    double down = 1;

    std::int64_t width() const { return ink.width(); }
    std::int64_t height() const { return ink.height(); }

    // The kind's shapes, in their order, with the sticker's fill.
    void drawShape(StickerKind kind, const Pattern& fill);

    // One shape: an outline `thickness` design steps wide (none at 0) in ink, and the inside in the fill
    // anchored at the pen's top-left. Opaque shapes also lay paper under everything they cover, so their white
    // pattern dots cover what earlier shapes drew; an overlay only adds the outline and the fill's ink. A
    // shadow (design units) puts solid black down and to the right of the shape, outside it.
    void fillShape(const DesignShape& inside, const Pattern& fill, std::int64_t thickness, bool overlay,
                   double shadow = 0);
    // A one-dot line of ink between two design points; paper is not touched.
    void thinLine(double x0, double y0, double x1, double y1);
    // The worn look of a rubber stamp: about one ink dot in six cleared, in a pattern fixed by position.
    void wear();

private:
    bool insideAt(const DesignShape& inside, std::int64_t i, std::int64_t g) const {
        return inside((double(i) + 0.5) / across, (double(g) + 0.5) / down);
    }
};

} // namespace quillop
