// Documents made by independent producers (Ghostscript's raster devices, hand-written PDFs drawn by poppler,
// exiftool), decoded as a print queue decodes them.
#include "PrintRendering/DocumentPages.h"
#include "PrintRendering/PrintFailure.h"

#include "DocumentTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace quillop;
using namespace quillop::test;

namespace {

// The threshold tone: a dot is black below grey 160.
const Tone threshold{HalftoneMethod::threshold, 0, 0, {}};

std::vector<Raster> pagesOf(const std::string& name, int width = 384) {
    auto bytes = fixture(name);
    auto format = sniffDocumentFormat(bytes);
    EXPECT_TRUE(format) << name;
    return format ? DocumentPages::decode(bytes, *format, width) : std::vector<Raster>{};
}

// Edges drawn by another renderer may fall one dot either way.
void expectNear(const Box& actual, const Box& expected, const std::string& what) {
    EXPECT_LE(std::abs(actual.left - expected.left), 1) << what << " " << actual;
    EXPECT_LE(std::abs(actual.top - expected.top), 1) << what << " " << actual;
    EXPECT_LE(std::abs(actual.right - expected.right), 1) << what << " " << actual;
    EXPECT_LE(std::abs(actual.bottom - expected.bottom), 1) << what << " " << actual;
}

// Ghostscript at 203 dpi: a page 384 × 200 dots with a black bar across rows 40 to 59 and a red square at
// columns 300 to 339, rows 100 to 119, in grey, in colour and with inverted (black) samples.
TEST(DocumentFixtures, GhostscriptRastersKeepTheBar) {
    for (const char* name : {"bar-gray.pwg", "bar-rgb.pwg", "bar-black.pwg", "bar-gray.urf", "bar-rgb.urf"}) {
        auto pages = pagesOf(name);
        ASSERT_EQ(pages.size(), 1u) << name;
        const Raster& page = pages[0];
        EXPECT_EQ(page.width(), 384) << name;
        EXPECT_EQ(page.height(), 200) << name;
        expectNear(darkBox(page, 128, 0, 300), {0, 40, 299, 59}, std::string(name) + " bar");
        expectNear(darkBox(page, 160, 340), {340, 40, 383, 59}, std::string(name) + " bar end");
        // The red square prints (darker than the threshold tone's 160) but is lighter than the bar.
        Box square = darkBox(page.cropped(200), 160, 0, 384);
        EXPECT_LE(std::abs(square.bottom - 119), 1) << name;
        EXPECT_LT(page.pixel(320, 110), 160) << name;
        EXPECT_GT(page.pixel(320, 110), 20) << name;
        // Rows 0 to the square's last row, then 16 white rows.
        Raster kept = DocumentPages::trimmed(page, 16);
        EXPECT_LE(std::abs(kept.height() - (120 + 16)), 1) << name;
    }
}

TEST(DocumentFixtures, TwoPagesInCopiesWithSeparators) {
    auto bytes = fixture("bar-2pages.pwg");
    auto pages = DocumentPages::decode(bytes, DocumentFormat::pwgRaster, 384);
    ASSERT_EQ(pages.size(), 2u);
    const int pageRows = DocumentPages::trimmed(pages[0], 16).height();
    auto strip = DocumentPages::rows(bytes, DocumentFormat::pwgRaster, 384, 2, threshold);
    ASSERT_EQ(strip.size(), std::size_t(4 * pageRows + 3 * 50));
    // Every page starts after its separator: white above its bar (rows 40 to 59), the bar across the paper.
    EXPECT_EQ(pageRows, 137);
    for (int page = 0; page < 4; ++page) {
        const std::size_t top = std::size_t(page * (pageRows + 50));
        EXPECT_TRUE(strip[top + 30].isBlank()) << page;
        EXPECT_TRUE(strip[top + 50].dot(0) && strip[top + 50].dot(383)) << page;
        EXPECT_TRUE(strip[top + 70].isBlank()) << page;
        EXPECT_TRUE(strip[top + 110].dot(320) && !strip[top + 110].dot(100)) << page;
    }
    EXPECT_EQ(DocumentPages::rows(pages, 2, threshold), strip);
}

// A 96 × 48 pt page with a 24 × 12 pt black square in its top-left corner, drawn by poppler.
TEST(DocumentFixtures, PdfPagesUprightAsAViewerShowsThem) {
    auto pages = pagesOf("pages.pdf");
    ASSERT_EQ(pages.size(), 5u);
    struct Case {
        const char* what;
        int height;
        Box square;
    };
    const Case cases[] = {
        {"plain", 192, {0, 0, 95, 47}},
        {"rotate 90: the top-left corner goes to the top right", 768, {288, 0, 383, 191}},
        {"rotate -90: the top-left corner goes to the bottom left", 768, {0, 576, 95, 767}},
        {"crop box: the bars outside it do not show", 192, {0, 0, 95, 47}},
        {"blank page: white, never black", 192, {}},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pages[i].width(), 384) << cases[i].what;
        EXPECT_EQ(pages[i].height(), cases[i].height) << cases[i].what;
        EXPECT_EQ(darkBox(pages[i], 255), cases[i].square) << cases[i].what;
    }
}

TEST(DocumentFixtures, PdfBarAndPasswords) {
    auto pages = pagesOf("bar.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].height(), 200);
    expectNear(darkBox(pages[0], 128, 0, 300), {0, 40, 299, 59}, "bar");
    // Encrypted with only an owner password: opens with the empty password and prints the same.
    auto unlocked = pagesOf("owner-only.pdf");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(darkBox(unlocked[0]), darkBox(pages[0]));
}

// A page 10 × 2000 pt would need 76800 rows: skipped like a page that cannot be drawn.
TEST(DocumentFixtures, PdfPageTallerThanAnyRasterIsSkipped) {
    auto pages = pagesOf("tall.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].height(), 192);
}

TEST(DocumentFixtures, PicturesFillThePaperWidth) {
    // The JPEG turned upright by its EXIF orientation (32 × 64), enlarged 12 times.
    auto jpeg = pagesOf("turned.jpg");
    ASSERT_EQ(jpeg.size(), 1u);
    EXPECT_EQ(jpeg[0].height(), 768);
    expectNear(darkBox(jpeg[0]), {192, 0, 383, 191}, "jpeg square");
    // Transparent PNG pixels are white paper.
    auto png = pagesOf("alpha.png");
    ASSERT_EQ(png.size(), 1u);
    EXPECT_EQ(png[0].height(), 192);
    EXPECT_EQ(png[0].pixel(300, 10), 255);
    expectNear(darkBox(png[0], 100), {96, 48, 287, 143}, "png rectangle");
}

} // namespace

namespace {

// Seeded, bounded mutations of the real raster streams: every damaged document either decodes or fails
// with a DocumentError (or the too-long failure); none crashes or reads past its bytes.
TEST(DocumentFixtures, DamagedRasterStreamsFailCleanly) {
    std::mt19937 random(20240611);
    for (const char* name : {"bar-gray.pwg", "bar-rgb.urf", "bar-2pages.pwg"}) {
        const auto original = fixture(name);
        const auto format = sniffDocumentFormat(original);
        ASSERT_TRUE(format);
        for (int round = 0; round < 600; ++round) {
            auto bytes = original;
            const int edits = 1 + int(random() % 8);
            for (int e = 0; e < edits; ++e) {
                // Damage the compressed lines mostly, the header's size fields sometimes.
                std::size_t at = random() % bytes.size();
                bytes[at] = std::uint8_t(random());
            }
            if (random() % 4 == 0) bytes.resize(random() % bytes.size());
            try {
                for (const Raster& page : DocumentPages::decode(bytes, *format, 384)) ASSERT_EQ(page.width(), 384);
            } catch (const DocumentError&) {
            } catch (const PrintFailure&) {
            }
        }
    }
}

} // namespace
