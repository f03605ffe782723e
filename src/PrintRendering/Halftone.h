#pragma once

#include "PrintRendering/AsciiArt.h"
#include "PrintRendering/Dithering.h"
#include "PrintRendering/HalftoneMethod.h"
#include "PrintRendering/Raster.h"
#include "PrinterProtocol/Scanline.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace quillop {

// A halftone method in operational form, with what it needs to run.
struct Halftone {
    struct Threshold {
        std::uint8_t level;
        bool operator==(const Threshold&) const = default;
    };
    struct FloydSteinberg {
        bool operator==(const FloydSteinberg&) const = default;
    };
    struct Atkinson {
        bool operator==(const Atkinson&) const = default;
    };
    struct Bayer {
        bool operator==(const Bayer&) const = default;
    };
    struct HalftoneDots {
        bool operator==(const HalftoneDots&) const = default;
    };
    struct Ascii {
        AsciiArt art;
        bool operator==(const Ascii&) const = default;
    };
    using Value = std::variant<Threshold, FloydSteinberg, Atkinson, Bayer, HalftoneDots, Ascii>;

    // The level at which a tone's threshold method cuts: grey 159 prints, 160 does not.
    static constexpr std::uint8_t toneThresholdLevel = 160;

    Value value;

    static Halftone threshold(std::uint8_t level) { return {Threshold{level}}; }
    static Halftone floydSteinberg() { return {FloydSteinberg{}}; }
    static Halftone atkinson() { return {Atkinson{}}; }
    static Halftone bayer() { return {Bayer{}}; }
    static Halftone halftoneDots() { return {HalftoneDots{}}; }
    static Halftone ascii(AsciiArt art) { return {Ascii{std::move(art)}}; }
    // From a bare method: threshold at 160, ASCII art with the default options.
    static Halftone of(HalftoneMethod method);

    // The printer rows of a picture at most 384 pixels wide: one a pixel row, except for ASCII art, whose
    // rows are those of its text.
    std::vector<Scanline> rows(const Raster& raster) const;

    // The two shared 8 × 8 screens, built once on first use.
    static const ThresholdMatrix& bayerMatrix();
    static const ThresholdMatrix& dotMatrix();

    bool operator==(const Halftone&) const = default;
};

// The ranks behind the shared screens, kept apart for their tests.
std::vector<int> bayerRanks();
std::vector<int> halftoneDotRanks();

} // namespace quillop

template <> struct std::hash<quillop::Halftone> {
    std::size_t operator()(const quillop::Halftone& halftone) const noexcept;
};
