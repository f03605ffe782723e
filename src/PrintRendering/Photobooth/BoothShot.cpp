/*
 * Checks a shot once when it is built and makes reduced copies of it. Greys and person mask go
 * through the same block averaging and the face points through a matching shift and scale, so all
 * three still line up afterwards. The copy passes through the same constructor and its checks.
 */
#include "PrintRendering/Photobooth/BoothShot.h"

#include "Runtime/Contract.h"

namespace quillop {

namespace {
// Each k × k block of a w × h picture as its mean, rounded to nearest (halves up).
std::vector<std::uint8_t> blockMeans(const std::vector<std::uint8_t>& pixels, int width, int k, int newWidth,
                                     int newHeight) {
    const std::int64_t area = std::int64_t(k) * k;
    std::vector<std::uint8_t> result(std::size_t(newWidth) * std::size_t(newHeight));
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            std::int64_t sum = 0;
            for (std::int64_t j = std::int64_t(y) * k; j < std::int64_t(y + 1) * k; ++j)
                for (std::int64_t i = std::int64_t(x) * k; i < std::int64_t(x + 1) * k; ++i)
                    sum += pixels[std::size_t(j * width + i)];
            // Adding half the area rounds halves up: for k = 2 a sum of 6 gives (6 + 2) / 4 = 2. A
            // block of 255s gives exactly 255, so the result fits a byte.
            result[std::size_t(y) * std::size_t(newWidth) + std::size_t(x)] = std::uint8_t((sum + area / 2) / area);
        }
    return result;
}

BoothPoint shrunkPoint(BoothPoint p, int k) {
    // Whole coordinates are pixel centres, hence the half-pixel shift: for k = 2, the point 0.5
    // between pixels 0 and 1 lands on 0, the centre of their block.
    return {(p.x + 0.5) / k - 0.5, (p.y + 0.5) / k - 0.5};
}
} // namespace

BoothShot::BoothShot(Raster greys, std::optional<std::vector<std::uint8_t>> person,
                     std::optional<std::vector<BoothFace>> faces, int variant,
                     std::optional<Photobooth::Background> scene, std::optional<std::vector<Hat>> hats)
    : greys_(std::move(greys)), person_(std::move(person)), faces_(std::move(faces)), variant_(variant), scene_(scene),
      hats_(std::move(hats)) {
    // The checks read the members, as the parameters have been moved from by now.
    QUILLOP_REQUIRE(!person_ || person_->size() == greys_.pixels().size(),
                    "a person mask has one byte per pixel of the shot");
    QUILLOP_REQUIRE(variant_ >= 0, "a shot's variant is never negative");
    QUILLOP_REQUIRE(!hats_ || !hats_->empty(), "a shot's hat list, when given, is not empty");
}

BoothShot BoothShot::shrunk(int k) const {
    // This also keeps a zero or negative k away from the divisions below.
    if (k < 2) return *this;
    const int width = greys_.width() / k;
    const int height = greys_.height() / k;
    Raster greys(width, height, blockMeans(greys_.pixels(), greys_.width(), k, width, height));
    std::optional<std::vector<std::uint8_t>> person;
    if (person_) person = blockMeans(*person_, greys_.width(), k, width, height);
    std::optional<std::vector<BoothFace>> faces;
    if (faces_) {
        faces.emplace();
        for (const BoothFace& face : *faces_) {
            BoothFace moved{{shrunkPoint(face.eyes[0], k), shrunkPoint(face.eyes[1], k)}, std::nullopt};
            if (face.nose) moved.nose = shrunkPoint(*face.nose, k);
            faces->push_back(moved);
        }
    }
    return BoothShot(std::move(greys), std::move(person), std::move(faces), variant_, scene_, hats_);
}

} // namespace quillop
