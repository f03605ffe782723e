#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillop {

// The document formats the print queues accept. Raw values are MIME types.
enum class DocumentFormat { pdf, urf, pwgRaster, jpeg, png };

// Every format in order: the list a queue reports as supported.
inline constexpr std::array<DocumentFormat, 5> allDocumentFormats{
    DocumentFormat::pdf, DocumentFormat::urf, DocumentFormat::pwgRaster, DocumentFormat::jpeg, DocumentFormat::png};

std::string_view rawValue(DocumentFormat format);
// Only an exact match with a raw value gives a format.
std::optional<DocumentFormat> documentFormatFromRaw(std::string_view raw);

// The format that the document's first bytes announce, or none.
std::optional<DocumentFormat> sniffDocumentFormat(std::span<const std::uint8_t> bytes);

} // namespace quillop
