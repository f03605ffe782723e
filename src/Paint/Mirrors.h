#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quillop {

// An integer 2 × 2 matrix [a, b, c, d] mapping an offset (dx, dy) to (a·dx + b·dy, c·dx + d·dy).
using MirrorMatrix = std::array<std::int64_t, 4>;

// The mirror switches of brush strokes: left to right, top to bottom, across the main diagonal and across
// the other one.
struct Mirrors {
    bool h = false;
    bool v = false;
    bool hv = false;
    bool vh = false;

    // The group the switched-on mirrors generate, identity first: every stroke is repeated through each.
    std::vector<MirrorMatrix> transforms() const;

    bool operator==(const Mirrors&) const = default;
};

} // namespace quillop
