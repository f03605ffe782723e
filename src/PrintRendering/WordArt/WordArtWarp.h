#pragma once

#include "Paint/Bitmap.h"
#include "PrintRendering/WordArt/WordArtStyle.h"

#include <cstdint>

namespace quillop::WordArt {

// The text w columns wide, each column stretched from the shape's top edge to its bottom edge (in letter
// heights of f dots), sampled at the nearest source dot.
Bitmap warped(const Bitmap& text, WordArtShape shape, std::int64_t w, std::int64_t f);

} // namespace quillop::WordArt
