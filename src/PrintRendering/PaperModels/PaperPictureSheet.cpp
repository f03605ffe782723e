#include "PrintRendering/PaperModels/AlphaBlur.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/SheetBackground.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillop::PaperPicture {

namespace {

int quarterTurns(int turns) {
    return ((turns % 4) + 4) % 4;
}

// Where a sheet pixel lands in the turned picture: columns and rows of an s × s square of the sheet whose
// top-left pixel is (x, y).
struct Placement {
    int turns;
    int sheetWidth;
    int sheetHeight;

    // The picture's rectangle (left, top, width, height) covered by the sheet's square (x, y, n, n).
    void square(int x, int y, int n, int& left, int& top) const {
        switch (turns) {
        case 0:
            left = x, top = y;
            break;
        case 1:
            left = sheetHeight - y - n, top = x;
            break;
        case 2:
            left = sheetWidth - x - n, top = sheetHeight - y - n;
            break;
        default:
            left = y, top = sheetWidth - x - n;
            break;
        }
    }
};

} // namespace

Size size(std::int64_t rows, int scale, int width, int turns) {
    const std::int64_t w = (std::int64_t(std::max(width, Scanline::width)) + 2 * margin) * scale;
    const std::int64_t h = (rows + 84) * std::int64_t(scale);
    return quarterTurns(turns) % 2 == 0 ? Size{w, h} : Size{h, w};
}

std::optional<RgbaPicture> image(std::span<const Scanline> rows, int scale, int width, int turns) {
    if (rows.empty() || scale < 1) return std::nullopt;
    const int t = quarterTurns(turns);
    const Size sheet = size(std::int64_t(rows.size()), scale, width, 0);
    if (sheet.width > RgbaPicture::maxPixels || sheet.height > RgbaPicture::maxPixels ||
        sheet.width * sheet.height > RgbaPicture::maxPixels)
        return std::nullopt;
    const int sheetDots = std::max(width, Scanline::width);
    const int sw = int(sheet.width);
    const int sh = int(sheet.height);
    const Placement place{t, sw, sh};

    // The shadow falls toward the picture's bottom: in the sheet's own pixels that is down, right, up or
    // left for 0 to 3 turns.
    const int fall = 2 * scale;
    const int dx = t == 1 ? fall : t == 3 ? -fall : 0;
    const int dy = t == 0 ? fall : t == 2 ? -fall : 0;

    // Rows further than `band` from the top and bottom are all alike: beyond the reach of the torn edges,
    // the shadow's shift and its blur. A long sheet is drawn from a short one with one such middle row.
    const int band = 18 * scale + fall + blurReach(3.0 * scale) + 2;
    const bool stretched = sh > 2 * band + 1;
    const int drawnHeight = stretched ? 2 * band + 1 : sh;
    const RgbaPicture drawn = sheetBackground(sheetDots, scale, sw, drawnHeight, dx, dy);
    auto sourceRow = [&](int y) { return !stretched || y < band ? y : y >= sh - band ? y - (sh - drawnHeight) : band; };

    RgbaPicture picture(t % 2 == 0 ? sw : sh, t % 2 == 0 ? sh : sw);
    std::uint8_t* pixels = picture.pixels().data();
    const std::size_t pictureRow = std::size_t(picture.width()) * 4;
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* from = drawn.pixels().data() + drawn.offset(0, sourceRow(y));
        if (t == 0) {
            std::copy_n(from, std::size_t(sw) * 4, pixels + std::size_t(y) * pictureRow);
            continue;
        }
        for (int x = 0; x < sw; ++x) {
            int left = 0;
            int top = 0;
            place.square(x, y, 1, left, top);
            std::copy_n(from + std::size_t(x) * 4, 4, pixels + picture.offset(left, top));
        }
    }

    // The dots: whole s × s squares of ink, straight into the pixels, sharp and without shadow.
    const int dotsLeft = margin + (sheetDots - Scanline::width) / 2;
    const std::uint8_t ink[4] = {PaperStrip::ink[0], PaperStrip::ink[1], PaperStrip::ink[2], 255};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Scanline::Bytes& bytes = rows[i].bytes();
        for (int c = 0; c < Scanline::width; ++c) {
            if (!((bytes[std::size_t(c >> 3)] >> (c & 7)) & 1)) continue;
            int left = 0;
            int top = 0;
            place.square((dotsLeft + c) * scale, (42 + int(i)) * scale, scale, left, top);
            for (int yy = top; yy < top + scale; ++yy)
                for (int xx = left; xx < left + scale; ++xx) std::copy_n(ink, 4, pixels + picture.offset(xx, yy));
        }
    }
    return picture;
}

std::optional<std::vector<std::uint8_t>> pngData(std::span<const Scanline> rows, int scale) {
    std::optional<RgbaPicture> picture = image(rows, scale, width, 0);
    if (!picture) return std::nullopt;
    // The image reads the picture's own bytes rather than a copy of them.
    QImage view(picture->pixels().data(), picture->width(), picture->height(), picture->width() * 4,
                QImage::Format_RGBA8888_Premultiplied);
    view.setColorSpace(QColorSpace(QColorSpace::SRgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(view)) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace quillop::PaperPicture
