#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Pattern.h"

#include <cstdint>

namespace quillop::WordArt {

// The two bitmaps a picture is composed in; later paint overwrites earlier paint.
struct Canvas {
    Bitmap ink;
    Bitmap mask;

    Canvas(std::int64_t width, std::int64_t height) : ink(width, height), mask(width, height) {}

    // Every ink dot of the shape becomes part of the picture, ink or paper as the value says.
    void paint(const Bitmap& shape, std::uint8_t value);
    // Every ink dot of the shape becomes part of the picture, ink where the pattern is at that dot.
    void paint(const Bitmap& shape, const Pattern& pattern);
    // Ink where the shape and the dots both have ink; the dots dithered to paper stay outside the picture.
    void paintWhere(const Bitmap& shape, const Bitmap& dots);
};

// The glow: rings around the letters from half grey outwards to white, dithered with the Bayer matrix.
void paintGlow(Canvas& canvas, const Bitmap& letters, std::int64_t f);
// The reflection: the lowest rows of the letters mirrored below them after a gap, fading towards white.
void paintReflection(Canvas& canvas, const Bitmap& letters, std::int64_t f, std::int64_t base, std::int64_t b);

} // namespace quillop::WordArt
