#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Pattern.h"
#include "Paint/Point.h"
#include "PrintRendering/WordArt/WordArtStyle.h"

#include <cstdint>
#include <optional>

namespace quillop {

// A finished word-art picture: `ink` says which dots are black, `mask` which dots the picture has at all
// (black or paper-white). Equal sizes; ink is 0 wherever the mask is.
struct WordArtPicture {
    Bitmap ink;
    Bitmap mask;

    bool operator==(const WordArtPicture&) const = default;
};

namespace WordArt {

// The checker of the shadow, the cast shadow and the 3-D extrusion: ink where x + y is even.
const Pattern& checkerPattern();

// A blank width × height bitmap with the source's ink copied in at the offset; what falls outside is dropped.
Bitmap placed(const Bitmap& source, Point offset, std::int64_t width, std::int64_t height);
// The ink dilated c times by a 3 × 3 square; the size stays.
Bitmap grown(const Bitmap& source, std::int64_t c);

// The bent text on a canvas with the effect behind it, a one-dot separation ring and the filled letters,
// cropped to what the picture occupies. `gradient` is the dithered gradient (the bent text's size) and is
// used only by the gradient fill.
WordArtPicture composed(const Bitmap& bent, WordArtFill fill, WordArtEffect effect, const Pattern& pattern,
                        std::int64_t f, const std::optional<Bitmap>& gradient);

} // namespace WordArt

} // namespace quillop
