#include "PrintRendering/PaperModels/PaperFire.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quillop {

std::optional<PaperFire> PaperFire::make(const RgbaPicture& picture, int block, std::uint64_t seed) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || block <= 0) return std::nullopt;
    const std::int64_t canvasWidth = std::int64_t(w) + 48 * std::int64_t(block);
    const std::int64_t canvasHeight = std::int64_t(h) + 134 * std::int64_t(block);
    if (canvasWidth > RgbaPicture::maxPixels || canvasHeight > RgbaPicture::maxPixels ||
        canvasWidth * canvasHeight > RgbaPicture::maxPixels)
        return std::nullopt;

    PaperFire fire;
    fire.width_ = int(canvasWidth);
    fire.height_ = int(canvasHeight);
    fire.sheet_ = {24 * block, 64 * block, w, h};
    fire.block_ = block;
    fire.pixels_ = picture;
    fire.columns_ = (w + block - 1) / block;
    fire.rows_ = (h + block - 1) / block;
    fire.random_ = Seeded(seed);
    fire.plan();
    return fire;
}

float PaperFire::spread(int rows) {
    const float e = float(rows) / 300.0f + 1.6f;
    return e <= 2.0f ? 2.0f : std::min(3.0f, e);
}

// Decides once when every cell lights and crumbles: the front starts at a random point of the bottom row and
// climbs faster than it spreads sideways; three octaves of noise make it ragged.
void PaperFire::plan() {
    const float spreadFactor = spread(rows_);
    const float ignition = random_.closedFloat(0.25f, 0.75f) * float(columns_);
    const float rowsF = float(rows_);
    const float left = ignition / 0.55f;
    const float right = (float(columns_) - ignition) / 0.55f;
    const float maxDist = std::max(std::sqrt(rowsF * rowsF + left * left), std::sqrt(rowsF * rowsF + right * right));
    const Noise noise{random_.next()};

    const std::size_t cells = std::size_t(columns_) * std::size_t(rows_);
    lit_.assign(cells, 0);
    crumbles_.assign(cells, 0);
    rowLit_.assign(std::size_t(rows_), std::numeric_limits<float>::infinity());
    rowGone_.assign(std::size_t(rows_), 0);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const double x = double(c) / 14;
            const double y = double(r) / 14;
            const float n = float(
                (4 * noise.value(x, y) + 2 * noise.value(x * 2.1 + 17, y * 2.1) + noise.value(x * 4.3 + 41, y * 4.3)) /
                7);
            const float dx = (float(c) + 0.5f - ignition) / 0.55f;
            const float dy = float(rows_ - 1 - r);
            const float dist = std::sqrt(dx * dx + dy * dy);
            const float lit = (n * 0.25f + dist * 0.8f / maxDist) * spreadFactor + 0.1f;
            const float crumble = float(noise.value(double(c) / 5 + 50, double(r) / 5)) * 0.3f + ((lit + 0.12f) + 0.1f);
            const std::size_t cell = std::size_t(r) * std::size_t(columns_) + std::size_t(c);
            lit_[cell] = lit;
            crumbles_[cell] = crumble;
            rowLit_[std::size_t(r)] = std::min(rowLit_[std::size_t(r)], lit);
            rowGone_[std::size_t(r)] = std::max(rowGone_[std::size_t(r)], crumble);
        }
    }

    byLit_.resize(cells);
    std::iota(byLit_.begin(), byLit_.end(), 0);
    byCrumbling_ = byLit_;
    std::stable_sort(byLit_.begin(), byLit_.end(),
                     [&](int a, int b) { return lit_[std::size_t(a)] < lit_[std::size_t(b)]; });
    std::stable_sort(byCrumbling_.begin(), byCrumbling_.end(),
                     [&](int a, int b) { return crumbles_[std::size_t(a)] < crumbles_[std::size_t(b)]; });
}

} // namespace quillop
