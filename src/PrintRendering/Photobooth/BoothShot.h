#pragma once

#include "PrintRendering/Photobooth/BoothFace.h"
#include "PrintRendering/Photobooth/Hat.h"
#include "PrintRendering/Photobooth/PhotoboothBackground.h"
#include "PrintRendering/Raster.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// One camera shot as its caller hands it over: the picture in grey, and what the caller's own segmentation
// and face detection found in it. The booth itself has no camera.
class BoothShot {
public:
    // A shot is refused (a broken contract) when its person mask has not one byte per pixel of `greys`, its
    // variant is negative, or its hat list is given but empty: the last two would pick a scene or a hat by a
    // remainder that does not exist.
    explicit BoothShot(Raster greys, std::optional<std::vector<std::uint8_t>> person = std::nullopt,
                       std::optional<std::vector<BoothFace>> faces = std::nullopt, int variant = 0,
                       std::optional<Photobooth::Background> scene = std::nullopt,
                       std::optional<std::vector<Hat>> hats = std::nullopt);

    // The shot in grey, 255 white; normally 384 × 288.
    const Raster& greys() const { return greys_; }
    // One byte a pixel of `greys`: 255 the person, 0 the background, values between blend.
    const std::optional<std::vector<std::uint8_t>>& person() const { return person_; }
    // In picture coordinates.
    const std::optional<std::vector<BoothFace>>& faces() const { return faces_; }
    // The shot's number in its strip: it moves the painted backdrops and picks the `mix` scene and hats.
    int variant() const { return variant_; }
    // The scene when the look asks for `mix`; none lets the variant choose.
    const std::optional<Photobooth::Background>& scene() const { return scene_; }
    // The hats that `mix` cycles through; none means Hat::mixList.
    const std::optional<std::vector<Hat>>& hats() const { return hats_; }

    // The shot reduced by a whole factor k (unchanged below 2): each k × k block becomes its rounded mean,
    // pixels past the last whole block are dropped, faces move with the picture.
    BoothShot shrunk(int k) const;

    bool operator==(const BoothShot&) const = default;

private:
    Raster greys_;
    std::optional<std::vector<std::uint8_t>> person_;
    std::optional<std::vector<BoothFace>> faces_;
    int variant_;
    std::optional<Photobooth::Background> scene_;
    std::optional<std::vector<Hat>> hats_;
};

} // namespace quillop
