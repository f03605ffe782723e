#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"

#include <cstdint>

namespace quillop::test {

// A print-like picture: paper with ink strokes and a transparent torn band at the top and bottom.
inline RgbaPicture printLikePicture(int width, int height) {
    RgbaPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
            const bool torn = (y < 3 && (x * 7 + y * 3) % 5 < 2) || (y >= height - 3 && (x * 5 + y) % 4 == 0);
            if (torn) continue;
            const bool ink = (x / 3 + y / 4) % 5 == 0 || (y % 11 == 5 && x % 9 < 6);
            const std::uint8_t alpha = (x + y) % 13 == 0 ? 128 : 255;
            const std::uint8_t grey = ink ? 35 : 251;
            p[0] = std::uint8_t(grey * alpha / 255);
            p[1] = std::uint8_t((ink ? 35 : 250) * alpha / 255);
            p[2] = std::uint8_t((ink ? 38 : 246) * alpha / 255);
            p[3] = alpha;
        }
    return picture;
}

// FNV-1a over a picture's size and bytes: a short fingerprint of a whole frame.
inline std::uint64_t digest(const RgbaPicture& picture) {
    std::uint64_t h = 0xCBF29CE484222325u;
    auto feed = [&](std::uint8_t b) {
        h ^= b;
        h *= 0x100000001B3u;
    };
    for (int shift = 0; shift < 32; shift += 8) feed(std::uint8_t(picture.width() >> shift));
    for (int shift = 0; shift < 32; shift += 8) feed(std::uint8_t(picture.height() >> shift));
    for (std::uint8_t b : picture.pixels()) feed(b);
    return h;
}

} // namespace quillop::test
