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
    for (int y = 0; y < bottom; ++y) {
        const std::uint8_t* line = raster.pixels().data() + std::size_t(y) * std::size_t(raster.width());
        std::int64_t* row = sums.data() + std::size_t(y / h) * std::size_t(across);
        for (int x = 0; x < right; ++x) row[x / w] += int(line[x]) - 255;
    }
    std::vector<int> means(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) means[i] = int(sums[i] / area);
    return means;
}

std::vector<int> boxBlur(int radius, const Raster& raster) {
    const int width = raster.width();
    const int height = raster.height();
    const int k = 2 * radius + 1;
    std::vector<int> source(raster.pixels().begin(), raster.pixels().end());
    std::vector<int> across(source.size());
    for (int y = 0; y < height; ++y) {
        const int* in = source.data() + std::size_t(y) * std::size_t(width);
        int* out = across.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int i = x - radius; i <= x + radius; ++i) sum += in[std::clamp(i, 0, width - 1)];
            out[x] = sum / k;
        }
    }
    std::vector<int> result(source.size());
    for (int y = 0; y < height; ++y) {
        int* out = result.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int i = y - radius; i <= y + radius; ++i)
                sum += across[std::size_t(std::clamp(i, 0, height - 1)) * std::size_t(width) + std::size_t(x)];
            out[x] = sum / k;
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
