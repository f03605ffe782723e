/*
 * Turns grey pictures into ink dots, either by passing each dot's rounding error on to its
 * neighbours or by comparing with a repeating threshold matrix. The gradient mask computes a grey
 * for each dot from the same envelope that describes the bent line, then hands the greys to one of
 * these two methods. The mask covers the full rectangle; the letters' shape is applied when the
 * picture is composed.
 */
#include "PrintRendering/WordArt/WordArtDots.h"

#include "Paint/RoundHalfUp.h"
#include "PrintRendering/Halftone.h"
#include "PrintRendering/WordArt/WordArtGeometry.h"

#include <algorithm>
#include <cmath>

namespace quillop::WordArt {

Bitmap diffusedDots(const Greys& greys, std::span<const KernelEntry> kernel, int divisor) {
    const std::int64_t w = greys.width;
    const std::int64_t h = greys.height;
    // Working values are int because the passed-on error can push them below 0 or above 255.
    std::vector<int> values(greys.values.begin(), greys.values.end());
    Bitmap out(w, h);
    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::int64_t y = 0; y < h; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            const int n = values[std::size_t(y * w + x)];
            // The error is the grey minus what was printed: 200 becomes paper and passes on -55,
            // while 100 becomes ink and passes on 100.
            int error = n - 255;
            if (n < 128) {
                bits[std::size_t(y * w + x)] = 1;
                error = n;
            }
            if (error == 0) continue;
            for (const KernelEntry& entry : kernel) {
                const std::int64_t tx = x + entry.dx;
                const std::int64_t ty = y + entry.dy;
                // Shares that fall outside the picture are dropped. The top is not tested, so a
                // kernel must not point upwards.
                if (tx < 0 || tx >= w || ty >= h) continue;
                // Each share is cut towards zero on its own: an error of 100 with weight 7 and
                // divisor 16 passes on 43.
                values[std::size_t(ty * w + tx)] += error * entry.weight / divisor;
            }
        }
    }
    return out;
}

Bitmap orderedDots(const Greys& greys, const ThresholdMatrix& matrix) {
    const std::int64_t n = matrix.size;
    Bitmap out(greys.width, greys.height);
    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::int64_t y = 0; y < greys.height; ++y)
        for (std::int64_t x = 0; x < greys.width; ++x) {
            const std::size_t i = std::size_t(y * greys.width + x);
            // The matrix repeats every n dots in both directions from the top left corner; a grey
            // equal to the threshold stays paper.
            if (greys.values[i] < matrix.thresholds[std::size_t((y % n) * n + x % n)]) bits[i] = 1;
        }
    return out;
}

Bitmap gradientMask(WordArtShape shape, std::int64_t w, std::int64_t f, std::int64_t h, WordArtDirection direction,
                    WordArtDither dither) {
    Greys greys{w, h, std::vector<std::uint8_t>(std::size_t(w * h))};
    for (std::int64_t i = 0; i < w; ++i) {
        // Sampled at the column's centre, so x stays strictly between 0 and 1: with 10 columns the
        // first is 0.05.
        const double x = (double(i) + 0.5) / double(w);
        const Envelope edge = envelope(shape, x);
        const double y0 = edge.top * double(f);
        // Every shape is at least one letter height tall for x from 0 to 1, so the division by
        // span is sound for any positive f.
        const double span = (edge.bottom - edge.top) * double(f);
        for (std::int64_t j = 0; j < h; ++j) {
            // Rows above or below the column's span take the value of the nearer edge.
            const double v = std::clamp((double(j) + 0.5 - y0) / span, 0.0, 1.0);
            double light = 0;
            switch (direction) {
            case WordArtDirection::down:
                light = v;
                break;
            case WordArtDirection::up:
                light = 1 - v;
                break;
            case WordArtDirection::right:
                light = x;
                break;
            case WordArtDirection::left:
                light = 1 - x;
                break;
            case WordArtDirection::out:
                // Distance from the middle, divided by its value at a corner: 0 in the centre, 1
                // in the corners.
                light =
                    std::min(1.0, std::sqrt((2 * x - 1) * (2 * x - 1) + (2 * v - 1) * (2 * v - 1)) / std::sqrt(2.0));
                break;
            }
            // The light end stops short of white, so even the lightest part keeps a few dots.
            greys.values[std::size_t(j * w + i)] = std::uint8_t(roundHalfUp(light * 235));
        }
    }
    switch (dither) {
    case WordArtDither::floydSteinberg:
        return diffusedDots(greys, floydSteinbergKernel, floydSteinbergDivisor);
    case WordArtDither::atkinson:
        return diffusedDots(greys, atkinsonKernel, atkinsonDivisor);
    case WordArtDither::bayer:
        return orderedDots(greys, Halftone::bayerMatrix());
    case WordArtDither::halftoneDots:
        return orderedDots(greys, Halftone::dotMatrix());
    }
    return Bitmap(w, h);
}

} // namespace quillop::WordArt
