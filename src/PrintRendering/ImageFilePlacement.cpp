#include "PrintRendering/ImageFilePlacement.h"

#include "PrintRendering/RawValues.h"

namespace quillop {

namespace {
constexpr RawValues<ImageAlignment, 3> alignmentRaws{{"left", "center", "right"}};
// "auto" is a C++ keyword, so the case is spelled out; its raw value stays "auto".
constexpr RawValues<ImageRotation, 4> rotationRaws{{"none", "auto", "right", "left"}};
} // namespace

std::string_view rawValue(ImageAlignment alignment) {
    return alignmentRaws.of(alignment);
}

std::optional<ImageAlignment> imageAlignmentFromRaw(std::string_view raw) {
    return alignmentRaws.parse(raw);
}

std::string_view rawValue(ImageRotation rotation) {
    return rotationRaws.of(rotation);
}

std::optional<ImageRotation> imageRotationFromRaw(std::string_view raw) {
    return rotationRaws.parse(raw);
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
