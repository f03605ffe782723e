#include "PrintRendering/PaperModels/PaperFire.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillop {

namespace {

// The indices of the times in ascending order, equal times in ascending index order: the order of a stable
// sort, found by four stable byte-wise passes over the times' bits (cells run to hundreds of thousands).
std::vector<int> ascendingOrder(const std::vector<float>& times) {
    // Each entry carries its key in the high half and its index in the low half, so the passes read and
    // write in sequence.
    std::vector<std::uint64_t> entries(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const float t = times[i] == 0 ? 0.0f : times[i]; // −0 sorts with +0
        std::uint32_t bits = 0;
        std::memcpy(&bits, &t, sizeof bits);
        // Negative numbers reverse, positive ones go above them: the bits then order as the numbers do.
        const std::uint32_t key = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
        entries[i] = std::uint64_t(key) << 32 | std::uint64_t(i);
    }
    std::vector<std::uint64_t> next(entries.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (std::uint64_t e : entries) ++starts[((e >> shift) & 0xFF) + 1];
        for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
        for (std::uint64_t e : entries) next[starts[(e >> shift) & 0xFF]++] = e;
        entries.swap(next);
    }
    std::vector<int> order(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order[i] = int(entries[i] & 0xFFFFFFFFu);
    return order;
}

} // namespace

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
    // The plan reads the noise four times a cell, over four small areas of its lattice.
    const double right14 = double(columns_) / 14;
    const double bottom14 = double(rows_) / 14;
    const NoiseWindow base = NoiseWindow::covering(noise, 0, 0, right14, bottom14);
    const NoiseWindow middle = NoiseWindow::covering(noise, 17, 0, right14 * 2.1 + 17, bottom14 * 2.1);
    const NoiseWindow fine = NoiseWindow::covering(noise, 41, 0, right14 * 4.3 + 41, bottom14 * 4.3);
    const NoiseWindow crumbling = NoiseWindow::covering(noise, 50, 0, double(columns_) / 5 + 50, double(rows_) / 5);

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
                (4 * base.value(x, y) + 2 * middle.value(x * 2.1 + 17, y * 2.1) + fine.value(x * 4.3 + 41, y * 4.3)) /
                7);
            const float dx = (float(c) + 0.5f - ignition) / 0.55f;
            const float dy = float(rows_ - 1 - r);
            const float dist = std::sqrt(dx * dx + dy * dy);
            const float lit = (n * 0.25f + dist * 0.8f / maxDist) * spreadFactor + 0.1f;
            const float crumble =
                float(crumbling.value(double(c) / 5 + 50, double(r) / 5)) * 0.3f + ((lit + 0.12f) + 0.1f);
            const std::size_t cell = std::size_t(r) * std::size_t(columns_) + std::size_t(c);
            lit_[cell] = lit;
            crumbles_[cell] = crumble;
            rowLit_[std::size_t(r)] = std::min(rowLit_[std::size_t(r)], lit);
            rowGone_[std::size_t(r)] = std::max(rowGone_[std::size_t(r)], crumble);
        }
    }

    byLit_ = ascendingOrder(lit_);
    byCrumbling_ = ascendingOrder(crumbles_);
}

} // namespace quillop
