// Cell greys, the grey-to-character table and the box blur behind ASCII art.
#include "PrintRendering/AsciiArt.h"

#include "PrintRendering/Unicode.h"
#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>

namespace quillop {

std::vector<int> cellMeans(int w, int h, int across, int down, const Raster& raster) {
    QUILLOP_REQUIRE(w > 0 && h > 0 && across >= 0 && down >= 0, "cells have a size");
    const std::int64_t area = std::int64_t(w) * h;
    std::vector<std::int64_t> sums(std::size_t(across) * std::size_t(down), 255 * area);
    const int right = int(std::min<std::int64_t>(std::int64_t(across) * w, raster.width()));
    const int bottom = int(std::min<std::int64_t>(std::int64_t(down) * h, raster.height()));
    std::vector<int> cellOfColumn(std::size_t(std::max(right, 0)));
    for (int x = 0; x < right; ++x) cellOfColumn[std::size_t(x)] = x / w;
    for (int y = 0; y < bottom; ++y) {
        const std::uint8_t* line = raster.pixels().data() + std::size_t(y) * std::size_t(raster.width());
        std::int64_t* row = sums.data() + std::size_t(y / h) * std::size_t(across);
        for (int x = 0; x < right; ++x) row[cellOfColumn[std::size_t(x)]] += int(line[x]) - 255;
    }
    std::vector<int> means(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) means[i] = int(sums[i] / area);
    return means;
}

namespace {

// Box-blur sums run along each line: every window's sum is the one before it plus the value entering and
// minus the value leaving, the same whole number as adding the window afresh. Sums of 2r + 1 greys (the first
// pass's means are greys too) become means through a table of quotients.
std::vector<int> quotients(int k) {
    std::vector<int> mean(std::size_t(255 * k + 1));
    for (std::size_t sum = 0; sum < mean.size(); ++sum) mean[sum] = int(sum) / k;
    return mean;
}

} // namespace

std::vector<int> boxBlur(int radius, const Raster& raster) {
    QUILLOP_REQUIRE(radius >= 0, "a blur radius is never negative");
    const int width = raster.width();
    const int height = raster.height();
    const std::vector<int> mean = quotients(2 * radius + 1);
    const auto clampTo = [](int i, int count) { return std::size_t(std::clamp(i, 0, count - 1)); };

    // Across each row.
    std::vector<int> across(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = raster.pixels().data() + std::size_t(y) * std::size_t(width);
        int* out = across.data() + std::size_t(y) * std::size_t(width);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += in[clampTo(i, width)];
        for (int x = 0; x < width; ++x) {
            out[x] = mean[std::size_t(sum)];
            sum += in[clampTo(x + radius + 1, width)] - in[clampTo(x - radius, width)];
        }
    }

    // Down each column, a row at a time so that memory is read in order.
    std::vector<int> result(across.size());
    if (height == 0) return result;
    std::vector<int> sums(std::size_t(width), 0);
    for (int i = -radius; i <= radius; ++i) {
        const int* row = across.data() + clampTo(i, height) * std::size_t(width);
        for (int x = 0; x < width; ++x) sums[std::size_t(x)] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        int* out = result.data() + std::size_t(y) * std::size_t(width);
        const int* entering = across.data() + clampTo(y + radius + 1, height) * std::size_t(width);
        const int* leaving = across.data() + clampTo(y - radius, height) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            out[x] = mean[std::size_t(sums[std::size_t(x)])];
            sums[std::size_t(x)] += entering[x] - leaving[x];
        }
    }
    return result;
}

std::array<std::string, 256> AsciiArt::inkTable(std::string_view rampText, const BitmapFont& face, int cellWidth) {
    std::array<std::string, 256> table;
    table.fill(" ");

    // Characters compare as a reader would: canonically equivalent spellings are one character.
    std::vector<std::string> kept;
    std::vector<std::string> keptComposed;
    for (std::string& ch : unicode::characters(rampText)) {
        const char32_t first = unicode::firstScalar(ch);
        if (unicode::isNewline(first) || ch == "\t" || !face.hasGlyph(first)) continue;
        std::string key = unicode::composed(ch);
        if (std::find(keptComposed.begin(), keptComposed.end(), key) != keptComposed.end()) continue;
        keptComposed.push_back(std::move(key));
        kept.push_back(std::move(ch));
    }
    if (kept.empty()) return table;

    // The ramp's order is not trusted: each character's ink is measured in the face.
    const int h = face.lineHeight();
    std::vector<double> coverage;
    for (const std::string& ch : kept) {
        Raster cell(cellWidth, h);
        face.draw(unicode::firstScalar(ch), cell, 0, 0, 1, 0);
        const auto black = std::count(cell.pixels().begin(), cell.pixels().end(), std::uint8_t(0));
        coverage.push_back(double(black) / double(cellWidth * h));
    }
    const double lightest = *std::min_element(coverage.begin(), coverage.end());
    const double darkest = *std::max_element(coverage.begin(), coverage.end());
    for (int g = 0; g < 256; ++g) {
        const double target = (1.0 - double(g) / 255.0) * (darkest - lightest) + lightest;
        std::size_t best = 0;
        for (std::size_t i = 1; i < kept.size(); ++i)
            if (std::abs(coverage[i] - target) < std::abs(coverage[best] - target)) best = i;
        table[std::size_t(g)] = kept[best];
    }
    return table;
}

} // namespace quillop
