/*
 * Translates document formats to MIME types and back, and recognises a format by the first bytes
 * of a document. All three functions search the one table in order and answer with an empty view
 * or none when no entry fits.
 */
#include "PrintRendering/DocumentFormat.h"

#include <algorithm>
#include <utility>

namespace quillop {

namespace {
struct Signature {
    DocumentFormat format;
    std::string_view mime;
    std::string_view magic;
};
// In the order in which sniffing tests them.
constexpr std::array<Signature, 5> signatures{{
    {DocumentFormat::pdf, "application/pdf", "%PDF"},
    {DocumentFormat::urf, "image/urf", "UNIRAST"},
    {DocumentFormat::pwgRaster, "image/pwg-raster", "RaS2"},
    {DocumentFormat::jpeg, "image/jpeg", "\xFF\xD8\xFF"},
    {DocumentFormat::png, "image/png", "\x89PNG"},
}};
} // namespace

std::string_view rawValue(DocumentFormat format) {
    for (const auto& s : signatures)
        if (s.format == format) return s.mime;
    return {};
}

std::optional<DocumentFormat> documentFormatFromRaw(std::string_view raw) {
    for (const auto& s : signatures)
        if (s.mime == raw) return s.format;
    return std::nullopt;
}

std::optional<DocumentFormat> sniffDocumentFormat(std::span<const std::uint8_t> bytes) {
    // Eight bytes cover the longest magic, the 7 of "UNIRAST"; one longer than 8 could never
    // match.
    auto head = bytes.first(std::min<std::size_t>(bytes.size(), 8));
    for (const auto& s : signatures) {
        // Has to come first, as the comparison reads as many bytes as the magic has.
        if (head.size() < s.magic.size()) continue;
        if (std::equal(s.magic.begin(), s.magic.end(), head.begin(),
                       [](char m, std::uint8_t b) { return std::uint8_t(m) == b; }))
            return s.format;
    }
    return std::nullopt;
}

} // namespace quillop
