/*
 * Reads the two raster streams, URF and PWG, page after page. Each reader checks the magic, copies
 * the fields it needs from a fixed-size page header into a RasterPageHeader and lets rasterPage
 * decode the lines behind it. One ByteReader runs through the whole stream, so a page has to be
 * consumed exactly to its end for the next header to be found. Rasters go to the sink one by one,
 * and a DecodingError leaves as the format's own DocumentError.
 */
#include "PrintRendering/DocumentPages.h"
#include "PrintRendering/DocumentRaster.h"

#include <algorithm>
#include <string_view>

namespace quillop::DocumentPages {

namespace {
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                      [](char m, std::uint8_t b) { return std::uint8_t(m) == b; });
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    ByteReader reader(bytes.subspan(offset, 4));
    return reader.uint32();
}

constexpr std::size_t urfPageHeaderSize = 32;
constexpr std::size_t pwgPageHeaderSize = 1796;
} // namespace

void urf(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget) {
    ByteReader reader(bytes);
    std::uint32_t pageCount = 0;
    try {
        // The explicit length makes the closing zero byte part of the magic; measured as a C
        // string it would be seven bytes, not eight.
        if (!startsWith(reader.take(8), std::string_view("UNIRAST\0", 8))) throw DocumentError::notUrf();
        pageCount = reader.uint32();
    } catch (const DecodingError&) {
        throw DocumentError::notUrf();
    }
    try {
        // A page count of 0 means: pages until the data ends. Too few bytes for a header are left over.
        for (std::uint32_t read = 0; !(pageCount > 0 && read == pageCount); ++read) {
            // A stream that declares 3 pages but ends cleanly after 2 yields those 2 without an
            // error; running short inside a page throws.
            if (reader.remaining() < urfPageHeaderSize) break;
            auto header = reader.take(urfPageHeaderSize);
            const RasterPageHeader page{bigEndian32(header, 12), bigEndian32(header, 16), header[0], 8, false};
            sink(rasterPage(reader, page, width, budget));
        }
    } catch (const DecodingError& e) {
        throw DocumentError::urfDamaged(e.message);
    }
}

void pwg(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget) {
    ByteReader reader(bytes);
    if (!startsWith(bytes, "RaS2")) throw DocumentError::notPwg();
    // This cannot run short, because the magic check has already proved that four bytes are there.
    reader.take(4);
    try {
        while (reader.remaining() >= pwgPageHeaderSize) {
            auto header = reader.take(pwgPageHeaderSize);
            // Colour space 3 is black: samples count ink, 0 is white paper.
            const RasterPageHeader page{bigEndian32(header, 372), bigEndian32(header, 376), bigEndian32(header, 388),
                                        bigEndian32(header, 384), bigEndian32(header, 400) == 3};
            sink(rasterPage(reader, page, width, budget));
        }
    } catch (const DecodingError& e) {
        throw DocumentError::pwgDamaged(e.message);
    }
}

} // namespace quillop::DocumentPages
