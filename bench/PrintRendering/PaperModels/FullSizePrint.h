#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"

namespace quillop::bench {

// A full-width print as the screen paper shows it at a backing scale of 2: 444 points across, 888 pixels,
// reaching down a 900-point screen; cells of 2 pixels.
inline RgbaPicture fullSizePrint() {
    RgbaPicture picture(888, 1800);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
            const std::uint8_t v = (x / 6 + y / 8) % 5 == 0 ? 35 : 251;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return picture;
}

} // namespace quillop::bench
