#include "PrintRendering/DocumentPages.h"
#include "PrintRendering/DocumentRaster.h"
#include "PrintRendering/PageLayout.h"
#include "PrintRendering/PrintFailure.h"

#include "DocumentTesting.h"
#include "PdfWriting.h"
#include "support/OversizedPictures.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

void putUint32(Bytes& out, std::size_t at, std::uint32_t v) {
    out[at] = std::uint8_t(v >> 24), out[at + 1] = std::uint8_t(v >> 16), out[at + 2] = std::uint8_t(v >> 8),
    out[at + 3] = std::uint8_t(v);
}

struct RasterPage {
    std::uint32_t width, height, bitsPerPixel = 8, bitsPerColor = 8, colorSpace = 18;
    Bytes lines;
};

Bytes urfStream(std::uint32_t pageCount, const std::vector<RasterPage>& pages) {
    Bytes out{'U', 'N', 'I', 'R', 'A', 'S', 'T', 0, 0, 0, 0, 0};
    putUint32(out, 8, pageCount);
    for (const auto& page : pages) {
        Bytes header(32, 0);
        header[0] = std::uint8_t(page.bitsPerPixel);
        putUint32(header, 12, page.width);
        putUint32(header, 16, page.height);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), page.lines.begin(), page.lines.end());
    }
    return out;
}

Bytes pwgStream(const std::vector<RasterPage>& pages) {
    Bytes out{'R', 'a', 'S', '2'};
    for (const auto& page : pages) {
        Bytes header(1796, 0);
        putUint32(header, 372, page.width);
        putUint32(header, 376, page.height);
        putUint32(header, 384, page.bitsPerColor);
        putUint32(header, 388, page.bitsPerPixel);
        putUint32(header, 400, page.colorSpace);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), page.lines.begin(), page.lines.end());
    }
    return out;
}

// Lines of one grey value: every line group covers up to 256 rows with one repeated pixel run.
Bytes solidLines(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    Bytes out;
    for (std::uint32_t row = 0; row < height; row += 256) {
        out.push_back(std::uint8_t(std::min<std::uint32_t>(height - row, 256) - 1));
        for (std::uint32_t x = 0; x < width; x += 128) {
            out.push_back(std::uint8_t(std::min<std::uint32_t>(width - x, 128) - 1));
            out.push_back(value);
        }
    }
    return out;
}

std::string errorOf(const Bytes& bytes, DocumentFormat format, int width = 384) {
    try {
        DocumentPages::decode(bytes, format, width);
    } catch (const DocumentError& e) {
        return e.message();
    }
    return "(decoded)";
}

std::vector<std::uint8_t> rowOf(const Raster& r, int y) {
    return std::vector<std::uint8_t>(r.pixels().begin() + y * r.width(), r.pixels().begin() + (y + 1) * r.width());
}

// The thresholdTone tone: a dot is black below grey 160.
const Tone thresholdTone{HalftoneMethod::threshold, 0, 0, {}};

TEST(DocumentFormat, SniffingAndRawValues) {
    struct Case {
        Bytes bytes;
        std::optional<DocumentFormat> format;
    };
    const Case cases[] = {
        {{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'}, DocumentFormat::pdf},
        {{'U', 'N', 'I', 'R', 'A', 'S', 'T'}, DocumentFormat::urf},
        {{'R', 'a', 'S', '2', 0}, DocumentFormat::pwgRaster},
        {{0xFF, 0xD8, 0xFF}, DocumentFormat::jpeg},
        {{0xFF, 0xD8}, std::nullopt},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, DocumentFormat::png},
        {{'R', 'a', 'S', '3'}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sniffDocumentFormat(c.bytes), c.format) << c.bytes.size();
    for (auto f : allDocumentFormats) EXPECT_EQ(documentFormatFromRaw(rawValue(f)), f);
    EXPECT_EQ(rawValue(DocumentFormat::pwgRaster), "image/pwg-raster");
    EXPECT_EQ(documentFormatFromRaw("image/PNG"), std::nullopt);
}

TEST(DocumentPages, HeaderFailuresWordForWord) {
    EXPECT_EQ(errorOf({'U', 'N', 'I', 'R', 'A', 'S', 'T'}, DocumentFormat::urf), "That isn't Apple raster (URF).");
    EXPECT_EQ(errorOf({'U', 'N', 'I', 'R', 'A', 'S', 'T', 0, 0, 0}, DocumentFormat::urf),
              "That isn't Apple raster (URF)."); // page count cut short
    EXPECT_EQ(errorOf({'R', 'a', 'S'}, DocumentFormat::pwgRaster), "That isn't PWG raster.");
    EXPECT_EQ(errorOf({0xFF, 0xD8, 0xFF}, DocumentFormat::jpeg), "That isn't an image.");
    // A picture too large is a picture: it says so, with its size.
    const QByteArray huge = largeWhitePng(30000, 30000);
    EXPECT_EQ(errorOf(Bytes(huge.begin(), huge.end()), DocumentFormat::png),
              "That picture is too large to print (30000 \u00D7 30000 pixels).");
    const QByteArray claiming = jpegClaiming(65500, 65500);
    EXPECT_EQ(errorOf(Bytes(claiming.begin(), claiming.end()), DocumentFormat::jpeg),
              "That picture is too large to print (65500 \u00D7 65500 pixels).");
    EXPECT_EQ(errorOf({'%', 'P', 'D', 'F'}, DocumentFormat::pdf), "That isn't a PDF.");
    EXPECT_EQ(errorOf(fixture("truncated.urf"), DocumentFormat::urf),
              "The Apple raster data is damaged: it ends early");
    EXPECT_EQ(errorOf(fixture("bad-header.urf"), DocumentFormat::urf),
              "The Apple raster data is damaged: unsupported page: 0\u00D7100, 24 bits per pixel");
    EXPECT_EQ(errorOf(fixture("locked.pdf"), DocumentFormat::pdf), "The PDF is password-protected.");
}

TEST(DocumentPages, RunLengthLines) {
    // 00: one row; 00 40: pixel 0x40 once; 80: the rest blank.
    auto one =
        DocumentPages::decode(urfStream(1, {{4, 1, 8, 8, 18, {0x00, 0x00, 0x40, 0x80}}}), DocumentFormat::urf, 4);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(rowOf(one[0], 0), (std::vector<std::uint8_t>{64, 255, 255, 255}));

    // A literal run of 4 pixels on a 2-pixel line consumes all its bytes; the next group follows them.
    auto literal = DocumentPages::decode(
        urfStream(1, {{2, 2, 8, 8, 18, {0x00, 0xFD, 10, 20, 30, 40, 0x00, 0x01, 0x50}}}), DocumentFormat::urf, 2);
    ASSERT_EQ(literal.size(), 1u);
    EXPECT_EQ(rowOf(literal[0], 0), (std::vector<std::uint8_t>{10, 20}));
    EXPECT_EQ(rowOf(literal[0], 1), (std::vector<std::uint8_t>{80, 80}));

    // A repeat count of 5 on the last line of a 3-row page ends the page; the next page starts right after.
    RasterPage first{2, 3, 8, 8, 18, {0x00, 0x01, 0x00, 0x05, 0x01, 0x99}};
    RasterPage second{2, 1, 8, 8, 18, {0x00, 0x01, 0x33}};
    auto pages = DocumentPages::decode(urfStream(0, {first, second}), DocumentFormat::urf, 2);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].pixels(), (std::vector<std::uint8_t>{0, 0, 0x99, 0x99, 0x99, 0x99}));
    EXPECT_EQ(pages[1].pixels(), (std::vector<std::uint8_t>{0x33, 0x33}));

    // The line keeps its pixels from one group to the next until a blank run clears them.
    auto kept = DocumentPages::decode(urfStream(1, {{3, 2, 8, 8, 18, {0x00, 0x02, 0x10, 0x00, 0x00, 0x20, 0x80}}}),
                                      DocumentFormat::urf, 3);
    EXPECT_EQ(rowOf(kept[0], 1), (std::vector<std::uint8_t>{0x20, 255, 255}));

    // A line cut in the middle.
    EXPECT_EQ(errorOf(urfStream(1, {{4, 1, 8, 8, 18, {0x00, 0x01}}}), DocumentFormat::urf, 4),
              "The Apple raster data is damaged: it ends early");
}

TEST(DocumentPages, UrfPageCount) {
    RasterPage page{4, 1, 8, 8, 18, {0x00, 0x03, 0x00}};
    EXPECT_EQ(DocumentPages::decode(urfStream(2, {page, page, page}), DocumentFormat::urf, 4).size(), 2u);
    EXPECT_EQ(DocumentPages::decode(urfStream(0, {page, page, page}), DocumentFormat::urf, 4).size(), 3u);
    Bytes stray = urfStream(0, {page, page, page});
    stray.insert(stray.end(), 20, 0xAB);
    EXPECT_EQ(DocumentPages::decode(stray, DocumentFormat::urf, 4).size(), 3u);
}

TEST(DocumentPages, PwgColourSpacesAndSamples) {
    // Colour space 3 (black) counts ink: all zero bytes are white paper. Colour space 18 (grey): black.
    auto black = DocumentPages::decode(pwgStream({{4, 2, 8, 8, 3, solidLines(4, 2, 0)}}), DocumentFormat::pwgRaster, 4);
    EXPECT_EQ(black[0].pixels(), std::vector<std::uint8_t>(8, 255));
    auto grey = DocumentPages::decode(pwgStream({{4, 2, 8, 8, 18, solidLines(4, 2, 0)}}), DocumentFormat::pwgRaster, 4);
    EXPECT_EQ(grey[0].pixels(), std::vector<std::uint8_t>(8, 0));

    // 16-bit RGB: only the high bytes count, weighted 299, 587, 114.
    auto rgb16 =
        DocumentPages::decode(pwgStream({{1, 1, 48, 16, 19, {0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00}}}),
                              DocumentFormat::pwgRaster, 1);
    EXPECT_EQ(rgb16[0].pixel(0, 0), 29); // high bytes 00, 00, FF: 114 · 255 / 1000; the low bytes FF never count
    EXPECT_EQ(DocumentPages::grey(std::array<std::uint8_t, 3>{255, 0, 0}, 8, false), 76);
    EXPECT_EQ(DocumentPages::grey(std::array<std::uint8_t, 2>{10, 200}, 8, true), 245);
}

TEST(DocumentPages, PageLimitsBeforeAllocation) {
    EXPECT_EQ(errorOf(pwgStream({{20001, 1, 8, 8, 18, {}}}), DocumentFormat::pwgRaster),
              "The PWG raster data is damaged: unsupported page: 20001\u00D71, 8 bits per pixel");
    EXPECT_EQ(errorOf(pwgStream({{10, 10, 72, 8, 18, {}}}), DocumentFormat::pwgRaster),
              "The PWG raster data is damaged: unsupported page: 10\u00D710, 72 bits per pixel");
    EXPECT_EQ(errorOf(pwgStream({{10, 10, 8, 12, 18, {}}}), DocumentFormat::pwgRaster),
              "The PWG raster data is damaged: unsupported page: 10\u00D710, 8 bits per pixel");
    // Within the limits, but 800 million pixels: refused before the page exists.
    EXPECT_EQ(errorOf(pwgStream({{20000, 40000, 8, 8, 18, {}}}), DocumentFormat::pwgRaster),
              "The PWG raster data is damaged: couldn't scale a 20000\u00D740000 page");
    // A page that would scale taller than any raster.
    EXPECT_EQ(errorOf(pwgStream({{2, 400, 8, 8, 18, solidLines(2, 400, 0)}}), DocumentFormat::pwgRaster),
              "The PWG raster data is damaged: couldn't scale a 2\u00D7400 page");
}

TEST(DocumentPages, FittingToThePaper) {
    auto decodeWidth = [](std::uint32_t width, std::uint32_t height) {
        Bytes lines = solidLines(width, height, 0);
        auto pages =
            DocumentPages::decode(pwgStream({{width, height, 8, 8, 18, lines}}), DocumentFormat::pwgRaster, 384);
        return pages.at(0);
    };
    Raster cut = decodeWidth(385, 2); // one column cut on the right
    EXPECT_EQ(cut.height(), 2);
    EXPECT_EQ(darkBox(cut), (Box{0, 0, 383, 1}));
    Raster padded = decodeWidth(382, 2); // two white columns on the right
    EXPECT_EQ(padded.height(), 2);
    EXPECT_EQ(darkBox(padded), (Box{0, 0, 381, 1}));
    EXPECT_EQ(decodeWidth(381, 381).height(), 384); // scaled
    EXPECT_EQ(decodeWidth(768, 2).height(), 1);     // scaled
}

TEST(DocumentPages, Trimming) {
    Raster page(384, 500);
    page.fill(0, 10, 384, 1, 0);
    page.fill(0, 11, 384, 489, 240); // near-white tail
    Raster kept = DocumentPages::trimmed(page, 16);
    EXPECT_EQ(kept.height(), 27);
    EXPECT_EQ(darkBox(kept), (Box{0, 10, 383, 10}));
    EXPECT_EQ(rowOf(kept, 26), std::vector<std::uint8_t>(384, 255));

    Raster light(10, 10);
    light.fill(0, 0, 10, 10, 240);
    EXPECT_EQ(DocumentPages::trimmed(light, 16).height(), 0);
    light.setPixel(3, 9, 239); // ink on the last row: no margin below it
    EXPECT_EQ(DocumentPages::trimmed(light, 16).height(), 10);
    light.setPixel(3, 9, 240);
    light.setPixel(3, 5, 239); // only 4 rows below: all of them kept, white
    EXPECT_EQ(DocumentPages::trimmed(light, 16).height(), 10);
}

TEST(DocumentPages, CopiesAreCollatedWithSeparators) {
    Raster one(384, 3), two(384, 5);
    one.fill(0, 0, 1, 3, 0);
    two.fill(1, 0, 1, 5, 0);
    Raster blank(384, 40);
    std::vector<Raster> pages{one, blank, two};
    auto strip = DocumentPages::rows(pages, 3, thresholdTone);
    // 1, 2, 1, 2, 1, 2 with five separators; the blank page is dropped.
    ASSERT_EQ(strip.size(), std::size_t(3 * (3 + 5) + 5 * 50));
    std::size_t at = 0;
    for (int copy = 0; copy < 3; ++copy) {
        for (int page = 0; page < 2; ++page) {
            if (copy + page > 0) {
                EXPECT_EQ(
                    std::vector<Scanline>(strip.begin() + std::ptrdiff_t(at), strip.begin() + std::ptrdiff_t(at + 50)),
                    PageLayout::separator());
                at += 50;
            }
            const int height = page == 0 ? 3 : 5;
            for (int r = 0; r < height; ++r, ++at) EXPECT_TRUE(strip[at].dot(page)) << copy << "," << page;
        }
    }
    EXPECT_EQ(DocumentPages::rows(pages, 0, thresholdTone).size(), std::size_t(3 + 50 + 5));
    EXPECT_EQ(DocumentPages::rows(pages, -4, thresholdTone).size(), std::size_t(3 + 50 + 5));
    EXPECT_TRUE(DocumentPages::rows({blank, blank}, 2, thresholdTone).empty());
}

// The longest print is known long before a hostile document ends: decoding stops there.
TEST(DocumentPages, DecodingStopsOnceThePrintIsTooLong) {
    RasterPage tall{384, 1000, 8, 8, 18, solidLines(384, 1000, 0)};
    RasterPage broken{384, 1000, 8, 8, 18, {0x00}};
    // Pages 1 to 7 are 7000 + 6 · 50 rows; the eighth makes 8350. The broken ninth is never read.
    std::vector<RasterPage> pages(8, tall);
    pages.push_back(broken);
    for (bool straightToRows : {false, true}) {
        try {
            if (straightToRows)
                DocumentPages::rows(urfStream(0, pages), DocumentFormat::urf, 384, 1, thresholdTone);
            else
                DocumentPages::decode(urfStream(0, pages), DocumentFormat::urf, 384);
            FAIL() << "decoded";
        } catch (const PrintFailure& failure) {
            EXPECT_EQ(failure, PrintFailure::tooLong(8350));
            EXPECT_EQ(failure.message(), "The job is 8350 rows (1043 mm); the limit is 8000 rows.");
        }
    }

    // Copies count: one page of 3000 rows three times with two separators.
    RasterPage one{384, 3000, 8, 8, 18, solidLines(384, 3000, 0)};
    try {
        DocumentPages::rows(urfStream(1, {one}), DocumentFormat::urf, 384, 3, thresholdTone);
        FAIL() << "decoded";
    } catch (const PrintFailure& failure) {
        EXPECT_EQ(failure, PrintFailure::tooLong(9100));
    }

    // Exactly 8000 rows is a valid print: two copies of 3975 rows and one separator.
    RasterPage fits{384, 3975, 8, 8, 18, solidLines(384, 3975, 0)};
    EXPECT_EQ(DocumentPages::rows(urfStream(1, {fits}), DocumentFormat::urf, 384, 2, thresholdTone).size(), 8000u);
}

// Blank pages print nothing but cost as much to decode as any other: every decoded page counts against the
// document's budget of 100 A4 lengths, and decoding stops there.
TEST(DocumentPages, BlankPagesCountAgainstThePageBudget) {
    // A thousand blank pages of 1,000 rows: two A4 lengths each.
    RasterPage white{384, 1000, 8, 8, 18, solidLines(384, 1000, 255)};
    const Bytes urf = urfStream(0, std::vector<RasterPage>(1000, white));
    int decoded = 0;
    try {
        DocumentPages::rows(urf, DocumentFormat::urf, 384, 1, thresholdTone, &decoded);
        FAIL() << "decoded";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.message(), "The document is longer than 100 pages.");
    }
    EXPECT_EQ(decoded, 50);
    // Fifty of them are within it, and print nothing.
    EXPECT_TRUE(DocumentPages::rows(urfStream(50, std::vector<RasterPage>(1000, white)), DocumentFormat::urf, 384, 1,
                                    thresholdTone)
                    .empty());

    // A PDF of a thousand blank pages of two A4 lengths (1,075 rows) ends at the same page, and one of 10,000 tall
    // pages (65,280 rows each) before its first is drawn.
    const std::string pdf = pdfOfPages(1000, 10, 28);
    const std::span<const std::uint8_t> pdfBytes(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size());
    EXPECT_THROW(DocumentPages::rows(pdfBytes, DocumentFormat::pdf, 384, 1, thresholdTone, &decoded), DocumentError);
    EXPECT_EQ(decoded, 50);
    const std::string tall = tallBlankPdf(10'000);
    const std::span<const std::uint8_t> tallBytes(reinterpret_cast<const std::uint8_t*>(tall.data()), tall.size());
    EXPECT_THROW(DocumentPages::rows(tallBytes, DocumentFormat::pdf, 384, 1, thresholdTone, &decoded), DocumentError);
    EXPECT_EQ(decoded, 0);
}

// A decoding stops within a page of its cancellation, before the next page, and at once when it never began.
TEST(DocumentPages, DecodingStopsWhenCancelled) {
    RasterPage page{384, 100, 8, 8, 18, solidLines(384, 100, 0)};
    const Bytes urf = urfStream(0, std::vector<RasterPage>(10, page));
    CancelSource source;
    DocumentPages::PageBudget budget(source.token());
    int pages = 0;
    EXPECT_THROW(DocumentPages::decodeEach(
                     urf, DocumentFormat::urf, 384,
                     [&](Raster) {
                         if (++pages == 3) source.cancel();
                     },
                     budget),
                 DocumentPages::Cancelled);
    EXPECT_EQ(pages, 3);

    int decoded = -1;
    EXPECT_THROW(DocumentPages::rows(urf, DocumentFormat::urf, 384, 1, thresholdTone, &decoded, source.token()),
                 DocumentPages::Cancelled);
    EXPECT_EQ(decoded, 0);
    const std::string pdf = pdfOfPages(3, 612, 792);
    const std::span<const std::uint8_t> pdfBytes(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size());
    EXPECT_THROW(DocumentPages::decode(pdfBytes, DocumentFormat::pdf, 384, 1, source.token()),
                 DocumentPages::Cancelled);
}

// A page that declares 16,384 × 16,384 grey pixels in 18 KB, every line repeated, is scaled while it decodes: it
// becomes its 384 × 384 rows at the paper's width, line group by line group, and its lines keep their grey.
TEST(DocumentPages, AHugeRasterPageIsScaledWhileItDecodes) {
    constexpr std::uint32_t side = 16'384;
    Bytes lines;
    for (std::uint32_t group = 0; group < side / 256; ++group) {
        lines.push_back(255);
        for (std::uint32_t run = 0; run < side / 128; ++run) {
            lines.push_back(127);
            lines.push_back(std::uint8_t(group % 2 ? 0 : 255));
        }
    }
    const Bytes bomb = pwgStream({{side, side, 8, 8, 18, lines}});
    EXPECT_LT(bomb.size(), 20'000u);
    const std::vector<Raster> pages = DocumentPages::decode(bomb, DocumentFormat::pwgRaster, 384);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].width(), 384);
    ASSERT_EQ(pages[0].height(), 384);
    // 256 source rows make 6 output rows: bands of white and black, 6 rows each.
    for (int y = 0; y < 384; ++y) EXPECT_EQ(pages[0].pixel(100, y), (y / 6) % 2 ? 0 : 255) << y;

    // The bytes it holds: no more than 64 MiB at its peak, where the page itself (268 MB of grey) could never be.
    EXPECT_TRUE(holdsAtMost(std::size_t(64) << 20, [&] {
        return DocumentPages::decode(bomb, DocumentFormat::pwgRaster, 384).at(0).height() == 384;
    }));
}

} // namespace

namespace {

// Each page goes through the tone curve, then the tone's halftone method.
TEST(DocumentPages, PagesTakeTheQueuesTone) {
    Raster grey(384, 4);
    grey.fill(0, 0, 384, 4, 150);
    auto dark = DocumentPages::rows({grey}, 1, thresholdTone);
    ASSERT_EQ(dark.size(), 4u);
    EXPECT_TRUE(dark[0].dot(0) && dark[3].dot(383));
    // Brightness 0.2 lifts grey 150 to 176, above the thresholdTone tone's 160.
    const Tone lighter{HalftoneMethod::threshold, 0.2, 0, {}};
    auto light = DocumentPages::rows({grey}, 1, lighter);
    ASSERT_EQ(light.size(), 4u);
    EXPECT_TRUE(light[0].isBlank());
    // Error diffusion mixes black and white dots for a mid grey.
    auto diffused = DocumentPages::rows({grey}, 1, Tone::standard());
    EXPECT_FALSE(diffused[1].isBlank());
    EXPECT_NE(diffused[1], dark[1]);
}

} // namespace
