#pragma once

#include "PrintRendering/Photobooth/BoothFace.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillop {

// A hat for the faces of a photobooth shot, placed from the eyes. `mix` gives each face a different hat.
// Stored and exchanged as its raw value, the case's name.
//
// Hat space: for eyes d dots apart, x runs from the left eye toward the right one and y away from the eyes
// toward the top of the head, in units of 2.7 d from an origin 0.75 d above the middle between the eyes. The
// brim of every hat sits near y = 0.
class Hat {
public:
    enum Kind : std::uint8_t { none, santa, party, reindeer, crown, top, elf, mix };
    static constexpr std::array<Kind, 8> allCases{none, santa, party, reindeer, crown, top, elf, mix};

    constexpr Hat(Kind kind = none) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    std::string_view rawValue() const;
    std::string_view title() const;
    // Exact, case-sensitive match with a raw value.
    static std::optional<Hat> fromRaw(std::string_view raw);

    // The hats that `mix` cycles through: santa, party, reindeer, crown, top, elf.
    static const std::vector<Hat>& mixList();

    enum class Fill { paper, ink, dots, checker, stripes };
    // One shape of a hat: a test of a point in hat space, and how its inside is filled.
    struct Part {
        std::function<bool(double x, double y)> inside;
        Fill fill;
    };

    // The shapes of a hat, bottom first. The nose, in hat space, is read by the reindeer only.
    static std::vector<Part> parts(double noseX, double noseY, bool noseMissing, Hat hat);

    // Draws one hat on one face into a grey picture of width × height bytes, row by row. Every shape is
    // filled and outlined one dot wide in black; pixels outside the hat keep their value. Nothing is drawn
    // for eyes less than 2 dots apart or for a face that cannot be placed.
    static void draw(Hat hat, const BoothFace& face, std::span<std::uint8_t> pixels, int width, int height);
    // Draws the hat of each face, left to right, so that a face further right covers its neighbour.
    static void drawAll(Hat hat, const std::vector<BoothFace>& faces, std::span<std::uint8_t> pixels, int width,
                        int height, int variant, std::span<const Hat> list);
    // The hat of face number i: the hat itself, or for `mix` entry (i + 2 × variant) of the list. For `mix`
    // the variant must not be negative and the list not empty.
    static Hat forFace(std::size_t i, int variant, std::span<const Hat> list, Hat hat);

    // The mix list in a random order; `random` answers from 0 (inclusive) to 1 (exclusive).
    static std::vector<Hat> shuffledMix(const std::function<double()>& random);

private:
    Kind kind_;
};

} // namespace quillop

template <> struct std::hash<quillop::Hat> {
    std::size_t operator()(quillop::Hat hat) const noexcept { return std::hash<int>()(int(quillop::Hat::Kind(hat))); }
};
