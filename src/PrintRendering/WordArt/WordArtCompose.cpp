/*
 * Builds the picture in layers on a canvas larger than the bent text: effect, separation ring,
 * then letters. Each layer overwrites the one before, so this order decides what stays visible.
 * The room around the letters comes from effectMargins plus extra rows below for the effects that
 * fall there, and the shifts and growths used here repeat the formulas of those margins. At the
 * end both bitmaps are cropped by one rectangle, which keeps them equal in size.
 */
#include "PrintRendering/WordArt/WordArtCompose.h"

#include "Paint/RoundHalfUp.h"
#include "PrintRendering/WordArt/WordArtCanvas.h"
#include "PrintRendering/WordArt/WordArtGeometry.h"

#include <algorithm>
#include <cmath>

namespace quillop::WordArt {

namespace {

// Ink in both, dot for dot; the bitmaps have one size.
void addInk(Bitmap& into, const Bitmap& from) {
    std::vector<std::uint8_t>& bits = into.mutableBits();
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (from.bits()[i] != 0) bits[i] = 1;
}

// One pass of the 3 × 3 dilation, done as a row pass and a column pass (the square is their product).
Bitmap grownOnce(const Bitmap& source) {
    const std::int64_t w = source.width();
    const std::int64_t h = source.height();
    Bitmap across(w, h);
    std::vector<std::uint8_t>& a = across.mutableBits();
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x)
            if (source.dot(x - 1, y) != 0 || source.dot(x, y) != 0 || source.dot(x + 1, y) != 0)
                a[std::size_t(y * w + x)] = 1;
    // The column pass reads the row pass's result, not the source; that is how a dot also reaches
    // its diagonal neighbours.
    Bitmap out(w, h);
    std::vector<std::uint8_t>& o = out.mutableBits();
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x)
            if (across.dot(x, y - 1) != 0 || across.dot(x, y) != 0 || across.dot(x, y + 1) != 0)
                o[std::size_t(y * w + x)] = 1;
    return out;
}

// Shifts the ink right and down by the same number of dots within an unchanged size; what passes
// the edge is lost, so the caller's canvas needs the room.
Bitmap moved(const Bitmap& source, std::int64_t by) {
    return placed(source, Point{by, by}, source.width(), source.height());
}

} // namespace

const Pattern& checkerPattern() {
    static const Pattern checker({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    return checker;
}

Bitmap placed(const Bitmap& source, Point offset, std::int64_t width, std::int64_t height) {
    Bitmap out(width, height);
    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::int64_t y = 0; y < source.height(); ++y)
        for (std::int64_t x = 0; x < source.width(); ++x) {
            const std::int64_t tx = x + offset.x;
            const std::int64_t ty = y + offset.y;
            if (source.dot(x, y) == 0 || tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            bits[std::size_t(ty * width + tx)] = 1;
        }
    return out;
}

Bitmap grown(const Bitmap& source, std::int64_t c) {
    Bitmap out = source;
    // A count of 0 or less returns an unchanged copy.
    for (std::int64_t i = 0; i < c; ++i) out = grownOnce(out);
    return out;
}

WordArtPicture composed(const Bitmap& bent, WordArtFill fill, WordArtEffect effect, const Pattern& pattern,
                        std::int64_t f, const std::optional<Bitmap>& gradient) {
    const auto r = [](double v) { return roundHalfUp(v); };
    const std::int64_t a = bent.width();
    const std::int64_t b = bent.height();
    // The cast shadow's room follows the bent height here.
    const Margins margins = effectMargins(effect, f, b);
    // The larger margin is used on both sides, with one more dot to spare. A shadow at f = 40 has
    // margins 1 and 4, so pad is 5 and the copy shifted by 4 still fits.
    const std::int64_t pad = std::max(margins.lead, margins.trail) + 1;
    std::int64_t extra = 0;
    // The cast shadow and the reflection reach below the letters by a share of their height, which
    // pad does not cover.
    if (effect == WordArtEffect::cast) extra = std::int64_t(std::ceil(0.4 * double(b))) + 1;
    if (effect == WordArtEffect::reflection) extra = std::max<std::int64_t>(r(double(f) / 16), 1) + r(0.6 * double(b));

    const std::int64_t width = a + 2 * pad;
    const std::int64_t height = b + 2 * pad + extra;
    const Bitmap letters = placed(bent, Point{pad, pad}, width, height);
    // The first row below the bent text, in canvas coordinates; the cast shadow and the reflection
    // measure from it.
    const std::int64_t base = pad + b;
    Canvas canvas(width, height);

    switch (effect) {
    case WordArtEffect::none:
        break;
    case WordArtEffect::shadow:
        canvas.paint(moved(letters, std::max<std::int64_t>(r(double(f) / 10), 2)), checkerPattern());
        break;
    case WordArtEffect::cast: {
        // Each row falls further down and to the right the higher it stands above the letters' foot.
        Bitmap shadow(width, height);
        for (std::int64_t y = 0; y < height; ++y)
            for (std::int64_t x = 0; x < width; ++x) {
                if (letters.dot(x, y) == 0) continue;
                // For b = 50 the top row has k = 49 and moves 29 dots right, to 20 rows below
                // base; the foot row has k = 0 and lands on base itself.
                const double k = double(base - 1 - y);
                shadow.setDot(x + r(0.6 * k), base + r(0.4 * k), 1);
            }
        canvas.paint(shadow, checkerPattern());
        break;
    }
    case WordArtEffect::threeD: {
        const std::int64_t depth = std::max<std::int64_t>(r(double(f) / 5), 3);
        Bitmap extrusion(width, height);
        // The union of all diagonal shifts gives a solid body without gaps; at f = 40 it is 8 dots
        // deep.
        for (std::int64_t m = 1; m <= depth; ++m) addInk(extrusion, moved(letters, m));
        // The body grown by a dot goes down in black first, so the checker laid over it leaves a
        // black edge.
        canvas.paint(grown(extrusion, 1), 1);
        canvas.paint(extrusion, checkerPattern());
        break;
    }
    case WordArtEffect::outline: {
        // At f = 40 the paper band is 3 dots wide and the black line around it another 3, together
        // the 6 that effectMargins reserves.
        const Bitmap inner = grown(letters, std::max<std::int64_t>(r(double(f) / 20), 1) + 1);
        canvas.paint(grown(inner, std::max<std::int64_t>(r(double(f) / 16), 1)), 1);
        canvas.paint(inner, 0);
        break;
    }
    case WordArtEffect::glow:
        paintGlow(canvas, letters, f);
        break;
    case WordArtEffect::echo: {
        // Farthest copy first, so the nearest lies on top.
        const std::int64_t step = std::max<std::int64_t>(r(double(f) / 10), 2);
        for (std::int64_t o = 3; o >= 1; --o) {
            const Bitmap copy = moved(letters, o * step);
            // Every copy is paper inside a one-dot black edge, and its paper covers the parts of
            // farther copies beneath it.
            canvas.paint(grown(copy, 1), 1);
            canvas.paint(copy, 0);
        }
        break;
    }
    case WordArtEffect::reflection:
        paintReflection(canvas, letters, f, base, b);
        break;
    }

    // A ring parts the letters from their effect: paper around black letters, ink around any other fill.
    if (effect != WordArtEffect::none || fill != WordArtFill::black)
        canvas.paint(grown(letters, 1), fill == WordArtFill::black ? 0 : 1);

    switch (fill) {
    case WordArtFill::black:
        canvas.paint(letters, 1);
        break;
    case WordArtFill::pattern:
        canvas.paint(letters, pattern);
        break;
    case WordArtFill::white:
        canvas.paint(letters, 0);
        break;
    case WordArtFill::gradient: {
        // Without a gradient the dots are blank and the letters stay paper inside their ink ring.
        Bitmap dots = gradient ? placed(*gradient, Point{pad, pad}, width, height) : Bitmap(width, height);
        // Paper goes down first because paintWhere leaves dots without ink alone; this makes the
        // whole letter part of the mask.
        canvas.paint(letters, 0);
        canvas.paintWhere(letters, dots);
        break;
    }
    }

    // The mask sets the bounds, not the ink, so paper-white parts at the border survive the crop.
    const Rect bounds = canvas.mask.inkBounds();
    return {canvas.ink.cropped(bounds), canvas.mask.cropped(bounds)};
}

} // namespace quillop::WordArt
