#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"

namespace quillop::PaperPicture {

// The unturned sheet without its dots, `width` × `height` pixels for a sheet `sheetDots` dots wide at
// `scale` pixels per dot: paper where the torn outline covers (anti-aliased), and beneath it the outline's
// shadow shifted by (dx, dy) pixels and blurred over 6 dots. The sheet picture draws a long sheet from a
// short one of these; tests compare the two.
RgbaPicture sheetBackground(int sheetDots, int scale, int width, int height, int dx, int dy);

} // namespace quillop::PaperPicture
