#include "PrintRendering/Tone.h"

#include <cmath>

namespace quillop {

Halftone Tone::halftone() const {
    if (method == HalftoneMethod::ascii) return Halftone::ascii(ascii);
    return Halftone::of(method);
}

std::array<std::uint8_t, 256> toneCurve(double brightness, double contrast) {
    // Positive contrast steepens the curve up to three times; negative flattens it down to a constant.
    const double k = contrast >= 0 ? 1 + 2 * contrast : 1 + contrast;
    std::array<std::uint8_t, 256> table;
    for (int i = 0; i < 256; ++i) {
        const double t = (i - 127.5) * k + 127.5 + 128 * brightness;
        // Halves away from zero, to the last bit: truncate t plus the largest double below ½, with t's sign.
        const double r = std::trunc(t + std::copysign(0.49999999999999994, t));
        table[std::size_t(i)] = !(r > 0) ? 0 : r > 255 ? 255 : std::uint8_t(r);
    }
    return table;
}

Raster Tone::adjusted(const Raster& raster) const {
    if (brightness == 0 && contrast == 0) return raster;
    const auto table = toneCurve(brightness, contrast);
    Raster result = raster;
    for (std::uint8_t& p : result.pixels()) p = table[p];
    return result;
}

std::vector<Scanline> Tone::rows(const Raster& raster) const {
    return halftone().rows(adjusted(raster));
}

} // namespace quillop

std::size_t std::hash<quillop::Tone>::operator()(const quillop::Tone& tone) const noexcept {
    // 0 and −0 are equal, so they hash alike.
    const auto number = [](double d) { return std::hash<double>()(d == 0 ? 0.0 : d); };
    std::size_t h = std::hash<int>()(int(tone.method));
    for (std::size_t v : {number(tone.brightness), number(tone.contrast), std::hash<quillop::AsciiArt>()(tone.ascii)})
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
