// The flood fill's region: worked off run by run with an explicit stack, so a large region never recurses.
#include "Paint/Bitmap.h"

#include <vector>

namespace quillop {

Bitmap Bitmap::floodMask(Point start, const Rect& clip) const {
    Bitmap mask(width_, height_);
    if (!clip.contains(start)) return mask;
    auto& marked = mask.mutableBits();
    const auto& source = *bits_;
    const std::uint8_t value = dot(start.x, start.y);
    auto at = [this](std::int64_t x, std::int64_t y) { return std::size_t(y * width_ + x); };
    auto open = [&](std::int64_t x, std::int64_t y) { return source[at(x, y)] == value && marked[at(x, y)] == 0; };

    std::vector<Point> stack{start};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        while (x > clip.left && open(x - 1, y)) --x;
        if (x >= clip.right) continue;
        // One seed per run of open dots in the rows above and below.
        bool runAbove = false, runBelow = false;
        auto seed = [&](std::int64_t sx, std::int64_t sy, bool& run) {
            if (open(sx, sy)) {
                if (!run) stack.push_back({sx, sy});
                run = true;
            } else {
                run = false;
            }
        };
        for (; x < clip.right && open(x, y); ++x) {
            marked[at(x, y)] = 1;
            if (y - 1 >= clip.top) seed(x, y - 1, runAbove);
            if (y + 1 < clip.bottom) seed(x, y + 1, runBelow);
        }
    }
    return mask;
}

} // namespace quillop
