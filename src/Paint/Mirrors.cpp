#include "Paint/Mirrors.h"

#include <algorithm>

namespace quillop {

std::vector<MirrorMatrix> Mirrors::transforms() const {
    std::vector<MirrorMatrix> generators;
    if (h) generators.push_back({-1, 0, 0, 1});
    if (v) generators.push_back({1, 0, 0, -1});
    if (hv) generators.push_back({0, 1, 1, 0});
    if (vh) generators.push_back({0, -1, -1, 0});

    // Close the list under the generators, walking entries as they are appended; at most the eight
    // symmetries of the square come out.
    std::vector<MirrorMatrix> result{{1, 0, 0, 1}};
    for (std::size_t i = 0; i < result.size(); ++i) {
        for (const MirrorMatrix& g : generators) {
            const MirrorMatrix r = result[i];
            const MirrorMatrix product{g[0] * r[0] + g[1] * r[2], g[0] * r[1] + g[1] * r[3], g[2] * r[0] + g[3] * r[2],
                                       g[2] * r[1] + g[3] * r[3]};
            if (std::ranges::find(result, product) == result.end()) result.push_back(product);
        }
    }
    return result;
}

} // namespace quillop
