// Drawing the frame around the composition's halftoned rows.
#include "PrintRendering/ImageComposition.h"

#include "Paint/Bitmap.h"
#include "PrintRendering/FrameDrawing.h"

#include <algorithm>

namespace quillop {

std::vector<Scanline> framedRows(const std::vector<Scanline>& rows, std::int64_t pictureWidth, int quarterTurns,
                                 FrameStyle style, ImageAlignment alignment) {
    // The picture sits at the left edge of the rows.
    const std::int64_t pw = std::clamp<std::int64_t>(pictureWidth, 0, Scanline::width);
    Bitmap picture(pw, std::int64_t(rows.size()));
    auto& dots = picture.mutableBits();
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::int64_t x = 0; x < pw; ++x) dots[y * std::size_t(pw) + std::size_t(x)] = rows[y].dot(int(x));

    // Framed as the picture itself stands, then turned again for the paper.
    Bitmap upright = picture.turned(-quarterTurns);
    Bitmap framed = Framing::frame(upright, quarterTurns % 2 != 0, style).turned(quarterTurns);

    const std::int64_t fw = framed.width();
    const std::int64_t spare = std::max<std::int64_t>(Scanline::width - fw, 0);
    std::int64_t left = 0;
    switch (alignment) {
    case ImageAlignment::left:
        break;
    case ImageAlignment::center:
        left = spare / 2;
        break;
    case ImageAlignment::right:
        left = spare;
        break;
    }

    std::vector<Scanline> result;
    result.reserve(std::size_t(framed.height()));
    for (std::int64_t j = 0; j < framed.height(); ++j)
        result.emplace_back([&](int x) { return x >= left && x < left + fw && framed.dot(x - left, j) != 0; });
    return result;
}

} // namespace quillop
