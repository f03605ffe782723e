#include "PrintRendering/ImageFilePlacement.h"

#include <array>
#include <utility>

namespace quillop {

namespace {
constexpr std::array<std::pair<ImageAlignment, std::string_view>, 3> alignmentNames{{
    {ImageAlignment::left, "left"},
    {ImageAlignment::center, "center"},
    {ImageAlignment::right, "right"},
}};
// "auto" is a C++ keyword, so the case is spelled out; its raw value stays "auto".
constexpr std::array<std::pair<ImageRotation, std::string_view>, 4> rotationNames{{
    {ImageRotation::none, "none"},
    {ImageRotation::automatic, "auto"},
    {ImageRotation::right, "right"},
    {ImageRotation::left, "left"},
}};

template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum value) {
    for (const auto& [e, name] : table)
        if (e == value) return name;
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, std::string_view>, N>& table, std::string_view raw) {
    for (const auto& [e, name] : table)
        if (name == raw) return e;
    return std::nullopt;
}
} // namespace

std::string_view rawValue(ImageAlignment alignment) {
    return nameOf(alignmentNames, alignment);
}

std::optional<ImageAlignment> imageAlignmentFromRaw(std::string_view raw) {
    return valueOf(alignmentNames, raw);
}

std::string_view rawValue(ImageRotation rotation) {
    return nameOf(rotationNames, rotation);
}

std::optional<ImageRotation> imageRotationFromRaw(std::string_view raw) {
    return valueOf(rotationNames, raw);
}

int quarterTurns(ImageRotation rotation, int width, int height) {
    switch (rotation) {
    case ImageRotation::none:
        return 0;
    case ImageRotation::automatic:
        // A square picture is not turned.
        return height < width ? 1 : 0;
    case ImageRotation::right:
        return 1;
    case ImageRotation::left:
        return 3;
    }
    return 0;
}

} // namespace quillop
