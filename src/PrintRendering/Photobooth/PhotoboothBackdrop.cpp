#include "PrintRendering/Photobooth/Photobooth.h"

namespace quillop::Photobooth {

Kept<BackdropKey, Raster>& backdrops() {
    static Kept<BackdropKey, Raster> kept(8);
    return kept;
}

std::optional<Raster> backdrop(Background background, int width, int height, const Pattern& pattern, int variant,
                               const std::vector<std::string>& words) {
    switch (background) {
    case Background::room:
    case Background::mix:
        return std::nullopt;
    case Background::white:
        return Raster(width, height);
    case Background::pattern: {
        // Flat backgrounds are cheap: made afresh each time.
        Raster tiled(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pattern.isInk(x, y)) tiled.setPixel(x, y, 0);
        return tiled;
    }
    default:
        break;
    }
    const Backdrop painted = *background.backdrop();
    BackdropKey key{painted, width, height, variant, painted == Backdrop::words ? words : std::vector<std::string>{}};
    if (auto kept = backdrops().lookup(key)) return kept;
    // Painted outside the lock: two threads that miss the same key may both paint it, and the later keeps it.
    Raster picture = Backdrop::render(width, height, variant, words, painted);
    backdrops().keep(std::move(key), picture);
    return picture;
}

} // namespace quillop::Photobooth
