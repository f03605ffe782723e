/*
 * Paints shapes onto the ink and mask bitmaps, and builds the two effects that fade out. Glow and
 * reflection first fill a grey picture, with white wherever nothing is set, then dither it and
 * paint only the resulting ink. Shapes and canvas share one flat dot index, so they must have
 * equal sizes.
 */
#include "PrintRendering/WordArt/WordArtCanvas.h"

#include "Paint/RoundHalfUp.h"
#include "PrintRendering/Halftone.h"
#include "PrintRendering/WordArt/WordArtCompose.h"
#include "PrintRendering/WordArt/WordArtDots.h"

#include <algorithm>

namespace quillop::WordArt {

void Canvas::paint(const Bitmap& shape, std::uint8_t value) {
    const std::vector<std::uint8_t>& from = shape.bits();
    std::vector<std::uint8_t>& inkBits = ink.mutableBits();
    std::vector<std::uint8_t>& maskBits = mask.mutableBits();
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i] != 0) {
            inkBits[i] = value;
            maskBits[i] = 1;
        }
}

void Canvas::paint(const Bitmap& shape, const Pattern& pattern) {
    std::vector<std::uint8_t>& inkBits = ink.mutableBits();
    std::vector<std::uint8_t>& maskBits = mask.mutableBits();
    for (std::int64_t y = 0; y < shape.height(); ++y)
        for (std::int64_t x = 0; x < shape.width(); ++x) {
            // The pattern is read at canvas coordinates, so shapes painted one after another
            // continue the same pattern without a seam.
            const std::size_t i = std::size_t(y * shape.width() + x);
            if (shape.bits()[i] == 0) continue;
            inkBits[i] = pattern.isInk(x, y) ? 1 : 0;
            maskBits[i] = 1;
        }
}

void Canvas::paintWhere(const Bitmap& shape, const Bitmap& dots) {
    std::vector<std::uint8_t>& inkBits = ink.mutableBits();
    std::vector<std::uint8_t>& maskBits = mask.mutableBits();
    // Other dots keep what earlier paint left there, in the ink and in the mask.
    for (std::size_t i = 0; i < shape.bits().size(); ++i)
        if (shape.bits()[i] != 0 && dots.bits()[i] != 0) {
            inkBits[i] = 1;
            maskBits[i] = 1;
        }
}

void paintGlow(Canvas& canvas, const Bitmap& letters, std::int64_t f) {
    // effectMargins reserves this same number of dots, so the two formulas must change together.
    const std::int64_t rings = std::max<std::int64_t>(roundHalfUp(double(f) / 4), 4);
    Greys greys{letters.width(), letters.height(), std::vector<std::uint8_t>(letters.bits().size(), 255)};
    Bitmap area = letters;
    for (std::int64_t n = 1; n <= rings; ++n) {
        Bitmap next = grown(area, 1);
        // For f = 40 there are 10 rings: the first gets grey 139 and the tenth 243, so the
        // outermost still stops short of white.
        const auto grey = std::uint8_t(roundHalfUp((0.5 * double(n) / double(rings + 1) + 0.5) * 255));
        // Only dots that this step added take its grey; the letters and the inner rings keep
        // theirs.
        for (std::size_t i = 0; i < next.bits().size(); ++i)
            if (next.bits()[i] != 0 && area.bits()[i] == 0) greys.values[i] = grey;
        area = std::move(next);
    }
    canvas.paintWhere(area, orderedDots(greys, Halftone::bayerMatrix()));
}

void paintReflection(Canvas& canvas, const Bitmap& letters, std::int64_t f, std::int64_t base, std::int64_t b) {
    const std::int64_t gap = std::max<std::int64_t>(roundHalfUp(double(f) / 16), 1);
    const std::int64_t mirrored = roundHalfUp(0.6 * double(b));
    const std::int64_t w = letters.width();
    Greys greys{w, letters.height(), std::vector<std::uint8_t>(letters.bits().size(), 255)};
    Bitmap image(w, letters.height());
    for (std::int64_t y = 0; y < letters.height(); ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            // n counts rows upwards from the letters' foot: 0 is the row just above base, and it
            // lands first below the gap. Skipping n >= mirrored also keeps a mirrored height of 0
            // away from the division below.
            const std::int64_t n = base - 1 - y;
            if (letters.dot(x, y) == 0 || n < 0 || n >= mirrored) continue;
            const std::int64_t row = base + gap + n;
            if (row >= letters.height()) continue;
            image.setDot(x, row, 1);
            // With b = 50, 30 rows are mirrored, from grey 89 at n = 0 to 249 at n = 29.
            greys.values[std::size_t(row * w + x)] =
                std::uint8_t(roundHalfUp((0.65 * double(n) / double(mirrored) + 0.35) * 255));
        }
    canvas.paintWhere(image, orderedDots(greys, Halftone::bayerMatrix()));
}

} // namespace quillop::WordArt
