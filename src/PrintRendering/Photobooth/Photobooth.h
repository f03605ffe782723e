#pragma once

#include "Paint/Pattern.h"
#include "PrintRendering/HalftoneMethod.h"
#include "PrintRendering/Photobooth/Backdrop.h"
#include "PrintRendering/Photobooth/BoothLook.h"
#include "PrintRendering/Photobooth/BoothShot.h"
#include "PrintRendering/Photobooth/Kept.h"
#include "PrintRendering/Photobooth/PhotoboothBackground.h"
#include "PrintRendering/Raster.h"
#include "PrinterProtocol/Scanline.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The photobooth: camera shots become one printable strip. Each shot is a 384 × 288 grey frame; the person can
// be cut out and set in front of a backdrop, the faces can wear hats, and the frames are stacked with dashed
// cut lines between them and halftoned into printer rows. Everything is a pure function of its inputs except
// the cache of painted backdrops, which any thread may share.
namespace quillop::Photobooth {

// A frame is the paper's width and three quarters of it high; frames are 16 rows apart in a strip.
inline constexpr int width = 384;
inline constexpr int height = 288;
inline constexpr int gap = 16;

// The halftone methods offered for the booth, in order (threshold is not offered, though it renders).
inline constexpr std::array<HalftoneMethod, 5> methods{HalftoneMethod::atkinson, HalftoneMethod::floydSteinberg,
                                                       HalftoneMethod::bayer, HalftoneMethod::halftoneDots,
                                                       HalftoneMethod::ascii};

// A painted backdrop as the cache knows it; the words are empty unless the backdrop is `words`.
struct BackdropKey {
    Backdrop backdrop;
    int width;
    int height;
    int variant;
    std::vector<std::string> words;

    bool operator==(const BackdropKey&) const = default;
};

// The last 8 painted backdrops, shared by every thread.
Kept<BackdropKey, Raster>& backdrops();

// Preparing shots: utilities for the caller; the renderer uses none of them.

// A grey picture from 4-byte pixels (red, green, blue and an ignored byte): (299 R + 587 G + 114 B + 500) /
// 1000. The buffer holds at least bytesPerRow × (height − 1) + 4 × width bytes.
Raster greys(std::span<const std::uint8_t> pixels, int width, int height, std::size_t bytesPerRow);

struct CropRect {
    double x;
    double y;
    double width;
    double height;

    bool operator==(const CropRect&) const = default;
};
// The largest centred 4:3 rectangle of a width × height frame.
CropRect cropRect(double width, double height);

// Where target pixel i of m samples a line of n source pixels: between `lo` and `hi`, `f` of the way.
struct Sample {
    int lo;
    int hi;
    double f;

    bool operator==(const Sample&) const = default;
};
std::vector<Sample> samples(int n, int m);
// Grey bytes bilinearly resized to targetWidth × targetHeight, row by row. Source sizes are at least 1 and the
// buffer holds at least bytesPerRow × (height − 1) + width bytes.
std::vector<std::uint8_t> resized(std::span<const std::uint8_t> pixels, int width, int height, std::size_t bytesPerRow,
                                  int targetWidth, int targetHeight);

// Rendering.

// The finished strip, shots from top to bottom: none without shots.
std::vector<Scanline> rows(const std::vector<BoothShot>& shots, const BoothLook& look);
// One shot after tone, backdrop and hats, at the size of its greys.
Raster frame(const BoothShot& shot, const BoothLook& look);
// Frames of one width, at most 384, stacked with a 16-row gap between two, a dashed cut line across its row 8.
Raster join(const std::vector<Raster>& frames);
// The background this shot gets: the look's, or for `mix` the shot's own scene or one chosen by its variant.
Background scene(const BoothShot& shot, const BoothLook& look);
// The picture behind the person; none when the person stays in the room.
std::optional<Raster> backdrop(Background background, int width, int height, const Pattern& pattern, int variant,
                               const std::vector<std::string>& words);
// A 0/1 silhouette of the person and the hats they wear, one byte a pixel; none without a person mask.
std::optional<std::vector<std::uint8_t>> cutout(const BoothShot& shot, const BoothLook& look);
// The mix scenes in a random order, for a caller that gives each shot its own scene; `random` answers from 0
// (inclusive) to 1 (exclusive).
std::vector<Background> shuffledScenes(const std::function<double()>& random);

} // namespace quillop::Photobooth
