/*
 * Draws a picture from text in two passes: the first splits the rows into characters and finds the
 * widest, the second colours one pixel for each character found in the map.
 */
#include "Quillop/ScreenPaper/PixelImage.h"

#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "PrintRendering/Unicode.h"

#include <algorithm>
#include <vector>

namespace quillop {

std::optional<QImage> pixelImage(std::span<const std::string_view> rows,
                                 std::map<std::string, PaperStrip::Colour> colours) {
    std::vector<std::vector<std::string>> cells;
    int width = 0;
    for (std::string_view row : rows) {
        cells.push_back(unicode::characters(row));
        width = std::max(width, int(cells.back().size()));
    }
    if (width < 1) return std::nullopt;
    // Set last, so it replaces a "#" of the caller's; the map is a copy, and the caller's own
    // stays as it was.
    colours["#"] = PaperStrip::ink;
    RgbaPicture picture(width, int(cells.size()));
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            const auto colour = colours.find(cells[r][c]);
            if (colour == colours.end()) continue;
            std::uint8_t* p = picture.pixels().data() + picture.offset(int(c), int(r));
            // At alpha 255 the premultiplied values equal the plain ones, so the colour is copied
            // unchanged.
            p[0] = colour->second[0], p[1] = colour->second[1], p[2] = colour->second[2], p[3] = 255;
        }
    QImage image = toImage(picture);
    if (image.isNull()) return std::nullopt;
    return image;
}

} // namespace quillop
