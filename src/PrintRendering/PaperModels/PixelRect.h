#pragma once

namespace quillop {

// A picture's place inside a model's canvas, in whole pixels: top-left corner, width and height.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

} // namespace quillop
