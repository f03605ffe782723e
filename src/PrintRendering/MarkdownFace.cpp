/*
 * Pairs fonts with scales in a fixed ladder and maps body sizes to steps in it, so reordering the
 * ladder means changing bodyIndex too.
 */
#include "PrintRendering/MarkdownFace.h"

#include "PrintRendering/Terminus.h"

namespace quillop {

const std::array<Face, 7>& Face::ladder() {
    static const std::array<Face, 7> faces{{
        {&Terminus::font(14), 1},
        {&Terminus::font(16), 1},
        {&Terminus::font(20), 1},
        {&Terminus::font(24), 1},
        {&Terminus::font(32), 1},
        {&Terminus::font(24), 2},
        {&Terminus::font(32), 2},
    }};
    return faces;
}

int Face::bodyIndex(TextSize size) {
    switch (size) {
    case TextSize::small:
        return 0;
    case TextSize::medium:
        return 2;
    case TextSize::large:
        return 3;
    case TextSize::xlarge:
        return 4;
    }
    // A value that matches no case is treated as medium.
    return 2;
}

} // namespace quillop
