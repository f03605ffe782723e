#pragma once

#include "PrintRendering/PaperModels/Noise.h"
#include "PrintRendering/PaperModels/PixelRect.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

class RowWorkers;

// A print crumpled into a ball of paper. The canvas is cut into the cells of a jittered grid; each cell is a
// facet that keeps its part of the print, turns it by its own angle and shades it by its own tilt, so the
// print stays recognisable on the ball. `image` renders any crumple progress from 0 (the flat sheet) to 1
// (the lumpy ball). Lengths are in picture pixels; the canvas has its origin top left, y downwards.
class PaperBall {
public:
    // Nothing for an empty picture, a pixels-per-point value that is not positive, or a canvas or facet grid
    // above its bound.
    static std::optional<PaperBall> make(const RgbaPicture& picture, std::uint64_t seed, double pixelsPerPoint);

    // The ball canvas at a crumple progress (clamped to 0…1).
    RgbaPicture image(double progress) const;
    // The part of the canvas that the outline can reach at a crumple progress: no pixel outside it is drawn.
    PixelRect reach(double progress) const;
    // The pixels of `image(progress)` inside `area` (a part of the canvas), every one of them written, into rows
    // of `stride` bytes from `pixels` (the area's top-left pixel first): premultiplied RGBA bytes, or with
    // `bgra` in the byte order of the 32-bit premultiplied ARGB words that a little-endian screen paints without
    // converting. An animation passes its own `workers` for the rows; otherwise threads are started for them.
    void render(double progress, PixelRect area, std::uint8_t* pixels, std::size_t stride, bool bgra,
                RowWorkers* workers = nullptr) const;

    // The finished ball, cut to a square around the canvas centre.
    RgbaPicture finalImage() const;

    int width() const { return width_; }
    int height() const { return height_; }
    const PixelRect& sheet() const { return sheet_; }
    double radius() const { return radius_; }
    const Noise& noise() const { return noise_; }
    double spacing() const { return spacing_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<Vec2>& points() const { return points_; }
    const std::vector<double>& turns() const { return turns_; }
    const std::vector<double>& tones() const { return tones_; }

    // The facet whose centre is nearest to a canvas point (the first found wins a tie), with the distances to
    // the nearest and the second nearest centre.
    struct Nearest {
        int facet = 0;
        double d1 = 0;
        double d2 = 0;
    };
    Nearest nearestFacet(Vec2 p) const;

    // The most facets a ball is cut into, and the largest ball canvas (it keeps 24 bytes a pixel besides).
    static constexpr std::int64_t maxFacets = std::int64_t(1) << 20;
    static constexpr std::int64_t maxPixels = std::int64_t(1) << 23;

private:
    PaperBall() = default;
    struct Frame;
    struct Target;
    Frame frameAt(double progress) const;
    void renderRows(const Frame& frame, const Target& target, int firstRow, int endRow) const;
    void shapePixels();

    // The way from the picture's centre to the centre of pixel (i, l): offset, length, direction, and the
    // distance to the edge of the picture's rectangle along it.
    struct Ray {
        Vec2 delta;
        double r = 0;
        Vec2 u;
        double rectR = 0;
    };
    Ray ray(int i, int l) const;

    // A pixel's facet, with this bit set where it lies on a crease (its two nearest centres less than 1.2
    // pixels apart in distance).
    static constexpr std::int32_t crease = std::int32_t(1) << 30;
    static constexpr std::int32_t creaseFree = crease - 1;

    int width_ = 0;
    int height_ = 0;
    PixelRect sheet_;
    double radius_ = 0;
    RgbaPicture pixels_;
    Noise noise_{0};
    double spacing_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Vec2> points_;
    std::vector<double> turns_;
    std::vector<double> tones_;
    // What no progress changes about a pixel, worked out once rather than every frame: its facet, and the
    // two noise terms of the outline in its direction (lump: the noisy circle's radius less the distance to
    // the sheet's edge; wobble: the coarse wobble at its largest).
    std::vector<std::int32_t> facetOf_;
    std::vector<double> lumps_;
    std::vector<double> wobbles_;
    // Each pixel's distance from the picture's centre and the distance along that ray to the edge of the
    // picture's rectangle, in turn: the same for the four pixels mirrored about the centre, so kept once for them,
    // by the whole parts of the offset's two sizes (rows of `spanColumns_` pairs).
    std::vector<double> spans_;
    int spanColumns_ = 0;
    void measureSpans();
};

} // namespace quillop
