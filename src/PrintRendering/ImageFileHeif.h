#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace quillop::ImageFileHeif {

// True when the bytes are a HEIF file (HEIC and its relatives) that libheif can decode.
bool recognises(std::span<const std::uint8_t> bytes);

// The primary image, with the file's own turns and mirrors applied; none when it does not decode or would
// need more memory than the image reader's allocation limit allows.
std::optional<QImage> decode(std::span<const std::uint8_t> bytes);

} // namespace quillop::ImageFileHeif
