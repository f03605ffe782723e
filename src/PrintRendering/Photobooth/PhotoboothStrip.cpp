#include "PrintRendering/Halftone.h"
#include "PrintRendering/Photobooth/BoothShuffle.h"
#include "PrintRendering/Photobooth/Photobooth.h"
#include "PrintRendering/Tone.h"
#include "Runtime/Contract.h"

namespace quillop::Photobooth {

namespace {
// The hats of a shot's faces, chosen and drawn the same way into a frame and into a silhouette's layer.
void drawHats(const BoothShot& shot, const BoothLook& look, std::span<std::uint8_t> pixels) {
    if (!shot.faces() || look.hat == Hat::none) return;
    const std::vector<Hat>& list = shot.hats() ? *shot.hats() : Hat::mixList();
    Hat::drawAll(look.hat, *shot.faces(), pixels, shot.greys().width(), shot.greys().height(), shot.variant(), list);
}
} // namespace

std::vector<Scanline> rows(const std::vector<BoothShot>& shots, const BoothLook& look) {
    if (shots.empty()) return {};
    std::vector<Raster> frames;
    frames.reserve(shots.size());
    for (const BoothShot& shot : shots) frames.push_back(frame(shot, look));
    // Threshold cuts at 160; ASCII art is classic, 48 columns, with edges. The whole strip, gaps included, is
    // one picture, so error diffusion runs on across frames.
    return Halftone::of(look.method).rows(join(frames));
}

Raster frame(const BoothShot& shot, const BoothLook& look) {
    Tone tone;
    tone.brightness = look.brightness;
    tone.contrast = look.contrast;
    Raster photo = tone.adjusted(shot.greys());
    if (shot.person()) {
        const std::optional<Raster> back =
            backdrop(scene(shot, look), photo.width(), photo.height(), look.pattern, shot.variant(), look.words);
        if (back) {
            // The mask blends the toned photo over the backdrop, which is not toned.
            const std::vector<std::uint8_t>& mask = *shot.person();
            std::vector<std::uint8_t>& pixels = photo.pixels();
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const int m = mask[i];
                pixels[i] = std::uint8_t((pixels[i] * m + back->pixels()[i] * (255 - m) + 127) / 255);
            }
        }
    }
    drawHats(shot, look, photo.pixels());
    return photo;
}

Raster join(const std::vector<Raster>& frames) {
    if (frames.empty()) return Raster(width, 0);
    Raster strip = frames.front();
    // A white gap with a dashed cut line across its row 8: 4 black dots, 4 white, from the left edge.
    Raster cut(strip.width(), gap);
    for (int x = 0; x < cut.width(); ++x)
        if (x % 8 < 4) cut.setPixel(x, 8, 0);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        QUILLOP_REQUIRE(frames[i].width() == strip.width(), "every frame of a strip has the same width");
        strip.append(cut);
        strip.append(frames[i]);
    }
    return strip;
}

Background scene(const BoothShot& shot, const BoothLook& look) {
    if (look.background != Background::mix) return look.background;
    if (shot.scene()) return *shot.scene();
    return mixScenes()[std::size_t(shot.variant()) % mixScenes().size()];
}

std::optional<std::vector<std::uint8_t>> cutout(const BoothShot& shot, const BoothLook& look) {
    if (!shot.person()) return std::nullopt;
    std::vector<std::uint8_t> silhouette = *shot.person();
    for (std::uint8_t& byte : silhouette) byte = byte >= 128 ? 1 : 0;
    if (shot.faces() && look.hat != Hat::none) {
        // The hats drawn into a mid-grey layer: whatever they changed belongs to the silhouette, outlines too.
        std::vector<std::uint8_t> layer(silhouette.size(), 128);
        drawHats(shot, look, layer);
        for (std::size_t i = 0; i < layer.size(); ++i)
            if (layer[i] != 128) silhouette[i] = 1;
    }
    return silhouette;
}

std::vector<Background> shuffledScenes(const std::function<double()>& random) {
    return shuffled(mixScenes(), random);
}

} // namespace quillop::Photobooth
