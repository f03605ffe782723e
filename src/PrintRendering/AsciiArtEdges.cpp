// Line characters on the strong edges of an ASCII-art picture.
#include "PrintRendering/AsciiArt.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

// Blurs the raster, measures the brightness gradient at each inner pixel and lets the strong ones
// vote for a line direction in their cell. A cell gets a mark only when its leading direction has
// enough votes. The n rows must cover the raster's height, or y / h would run past the votes;
// cellsOf ensures this by rounding n up.
std::vector<std::optional<char>> AsciiArt::edgeMarks(int w, int h, int c, int n, const Raster& raster) {
    std::vector<std::optional<char>> marks(std::size_t(c) * std::size_t(n));
    const int radius = w >= 8 ? w / 4 : 1;
    const int k = 2 * radius + 1;
    // A straight step of d greys, blurred over k pixels, has a gradient of about 8d / k. Dividing
    // by k therefore keeps the demand at a step of about 115 greys for each blur width: for w = 8,
    // k is 5 and m is 183.
    const int m = 91800 / (100 * k);
    const std::vector<int> blurred = boxBlur(radius, raster);
    const int width = raster.width();
    const auto at = [&](int x, int y) { return blurred[std::size_t(y) * std::size_t(width) + std::size_t(x)]; };

    // Votes per cell for "|", "-", "/" and "\", in that order.
    constexpr char orientations[4] = {'|', '-', '/', '\\'};
    std::vector<std::array<int, 4>> votes(marks.size(), {0, 0, 0, 0});
    // The last column that still has a neighbour to its right, since the gradient reads x + 1.
    const int right = std::min(c * w, width) - 2;
    std::vector<int> cellOfColumn(std::size_t(std::max(right + 1, 0)));
    for (int x = 0; x <= right; ++x) cellOfColumn[std::size_t(x)] = x / w;
    for (int y = 1; y <= raster.height() - 2; ++y) {
        auto* rowVotes = votes.data() + std::size_t(y / h) * std::size_t(c);
        for (int x = 1; x <= right; ++x) {
            const int gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            const int gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
            // Comparing squares avoids a root; each component is at most 4 × 255 = 1020, so the
            // sum fits an int.
            if (gx * gx + gy * gy < m * m) continue;
            const int ax = std::abs(gx);
            const int ay = std::abs(gy);
            int orientation;
            // A gradient across the picture means an upright line. One component must be at least
            // 2.5 times the other to count as straight: gx = 300 with gy = 100 votes for "|".
            // Otherwise neither is 0, and since y grows downward, equal signs mean an edge that
            // rises to the right, "/".
            if (2 * ax >= 5 * ay)
                orientation = 0;
            else if (2 * ay >= 5 * ax)
                orientation = 1;
            else
                orientation = (gx > 0) == (gy > 0) ? 2 : 3;
            ++rowVotes[cellOfColumn[std::size_t(x)]][std::size_t(orientation)];
        }
    }

    const int diagonal = std::min(w, h) * 141 / 100;
    // A line through the cell marks roughly its length times k pixels, and 40 % of that is
    // required. For 8 × 16 cells with k = 5 the minimums are 32 for "|", 16 for "-" and 22 for
    // either diagonal.
    const int minimum[4] = {h * k * 40 / 100, w * k * 40 / 100, diagonal * k * 40 / 100, diagonal * k * 40 / 100};
    for (std::size_t cell = 0; cell < marks.size(); ++cell) {
        const auto& v = votes[cell];
        int lead = 0;
        // The strict comparison leaves a tie with the earlier direction.
        for (int o = 1; o < 4; ++o)
            if (v[std::size_t(o)] > v[std::size_t(lead)]) lead = o;
        const int leadVotes = v[std::size_t(lead)];
        const int total = v[0] + v[1] + v[2] + v[3];
        // A cell without any vote has no edge, even for a face so small that a minimum comes to 0.
        if (leadVotes > 0 && leadVotes >= minimum[lead] && 2 * leadVotes >= total) marks[cell] = orientations[lead];
    }
    return marks;
}

} // namespace quillop
