#pragma once

#include "PrintRendering/AsciiArt.h"
#include "PrintRendering/Halftone.h"
#include "PrintRendering/HalftoneMethod.h"
#include "PrintRendering/Raster.h"
#include "PrinterProtocol/Scanline.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quillop {

// What the user chose for turning a picture into dots: the halftone method and the tone curve. Brightness
// and contrast are fractions from −1 to 1 (0 leaves the picture alone); they are not checked, the curve
// clamps its output.
struct Tone {
    HalftoneMethod method = HalftoneMethod::floydSteinberg;
    double brightness = 0;
    double contrast = 0;
    // Used by the ASCII method only, but always kept and stored.
    AsciiArt ascii;

    // Floyd–Steinberg, no adjustment, the default ASCII options.
    static Tone standard() { return Tone{}; }

    Halftone halftone() const;
    // The picture through the tone curve; the same pixels when brightness and contrast are both 0.
    Raster adjusted(const Raster& raster) const;
    // The printer rows: the tone curve, then the halftone.
    std::vector<Scanline> rows(const Raster& raster) const;

    // Doubles compare as numbers (0 equals −0).
    bool operator==(const Tone&) const = default;
};

// The tone curve as a table from grey to grey.
std::array<std::uint8_t, 256> toneCurve(double brightness, double contrast);

} // namespace quillop

template <> struct std::hash<quillop::Tone> { std::size_t operator()(const quillop::Tone& tone) const noexcept; };
