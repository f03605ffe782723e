#pragma once

#include <optional>
#include <string_view>

namespace quillop {

// Where a picture narrower than the requested width sits. Stored and exchanged as its raw string.
enum class ImageAlignment { left, center, right };

std::string_view rawValue(ImageAlignment alignment);
std::optional<ImageAlignment> imageAlignmentFromRaw(std::string_view raw);

// How a picture is turned before it is fitted. Stored and exchanged as its raw string.
enum class ImageRotation { none, automatic, right, left };

std::string_view rawValue(ImageRotation rotation);
std::optional<ImageRotation> imageRotationFromRaw(std::string_view raw);

// Clockwise quarter turns for a picture of this size: `automatic` turns landscape pictures only.
int quarterTurns(ImageRotation rotation, int width, int height);

} // namespace quillop
