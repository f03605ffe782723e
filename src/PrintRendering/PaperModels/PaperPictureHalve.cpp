/*
 * Shrinks a picture to half size, one output pixel for each block of up to 2 × 2. Colours are
 * stored multiplied by alpha, so a translucent one is divided by its alpha, decoded to linear
 * light and summed with its coverage as weight; the mean is encoded through a table and multiplied
 * by the new alpha. Decoding uses a table for opaque pixels only, since the quotients of
 * translucent ones are not whole 8-bit steps.
 */
#include "PrintRendering/PaperModels/PaperPicture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillop::PaperPicture {

namespace {

// The standard sRGB transfer functions, in single precision.
float decoded(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float encoded(float v) {
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// Decoding of every 8-bit value, and encoding of every step of 1/65536: built once, then only read.
const std::array<float, 256>& decodeTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int k = 0; k < 256; ++k) t[std::size_t(k)] = decoded(float(k) / 255.0f);
        return t;
    }();
    return table;
}

const std::vector<float>& encodeTable() {
    static const std::vector<float> table = [] {
        // One entry more than 65536, so that a mean of exactly 1.0, index 65536, still has a slot.
        std::vector<float> t(65537);
        for (int i = 0; i <= 65536; ++i) t[std::size_t(i)] = encoded(float(i) / 65536.0f);
        return t;
    }();
    return table;
}

// The nearest whole number of a value from 0 to 255, halves up (away from zero).
std::uint8_t byte(float v) {
    return std::uint8_t(std::min(255.0f, v + 0.5f));
}

} // namespace

std::optional<RgbaPicture> halve(const RgbaPicture& picture) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0) return std::nullopt;
    const std::array<float, 256>& decode = decodeTable();
    const std::vector<float>& encode = encodeTable();
    RgbaPicture half((w + 1) / 2, (h + 1) / 2);
    const std::uint8_t* in = picture.pixels().data();
    std::uint8_t* out = half.pixels().data();
    for (int i = 0; i < half.height(); ++i) {
        // At an odd size the last block is one pixel short: a height of 5 gives 3 rows, the last
        // with min(2, 5 − 4) = 1.
        const int rows = std::min(2, h - 2 * i);
        for (int j = 0; j < half.width(); ++j, out += 4) {
            const int columns = std::min(2, w - 2 * j);
            float coverage = 0;
            float light[3] = {0, 0, 0};
            for (int y = 0; y < rows; ++y) {
                const std::uint8_t* p = in + picture.offset(2 * j, 2 * i + y);
                for (int x = 0; x < columns; ++x, p += 4) {
                    const std::uint8_t a = p[3];
                    if (a == 255) {
                        light[0] += decode[p[0]];
                        light[1] += decode[p[1]];
                        light[2] += decode[p[2]];
                        coverage += 1;
                    } else if (a > 0) {
                        const float u = float(a) / 255.0f;
                        for (int k = 0; k < 3; ++k) light[k] += decoded(std::min(float(p[k]) / float(a), 1.0f)) * u;
                        coverage += u;
                    }
                }
            }
            // Avoids dividing by zero below; out still advances, since the loop header moves it.
            if (coverage == 0) continue;
            const float alpha = coverage / float(rows * columns);
            for (int k = 0; k < 3; ++k) {
                const float m = light[k] / coverage;
                const std::size_t index = m <= 0 ? 0 : std::size_t(std::min(m, 1.0f) * 65536.0f + 0.5f);
                // One opaque white pixel among three clear ones has mean 1 and alpha 0.25, so the
                // colours and alpha all become 64: still white, only fainter.
                out[k] = byte(encode[index] * alpha * 255.0f);
            }
            out[3] = byte(alpha * 255.0f);
        }
    }
    return half;
}

} // namespace quillop::PaperPicture
