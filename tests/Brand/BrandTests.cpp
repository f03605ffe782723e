/*
 * Checks pixel drawings, kept as rows of characters, through the forms they are turned into:
 * joined runs, images, PNG bytes and SVG text. The expected values are literals, so a change to a
 * drawing or to the way it is written out shows up here and has to be repeated. The last test
 * walks the Desk drawings as one ordered list, where the index decides the size a drawing must
 * have.
 */
#include "Brand/Brand.h"
#include "Brand/BrandDesk.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace quillop;
using Cells = PixelArt::Run;

namespace {

// Bytes that are no PNG give a null image of width 0, so the callers' size checks fail rather than
// crash.
QImage decodedPNG(const std::string& bytes) {
    return QImage::fromData(QByteArray(bytes.data(), qsizetype(bytes.size())), "PNG");
}

TEST(Brand, LogoPNGIsTheLargestMultipleOfSixteenThatFits) {
    // Pairs of the size asked for and the side expected, rounded down to a multiple of 16: 100
    // gives 6 × 16 = 96, and 31 gives 16. Below 16 no multiple is left, so the result is empty.
    const std::pair<int, int> cases[] = {{48, 48}, {128, 128}, {512, 512}, {100, 96}, {16, 16}, {31, 16}};
    for (auto [size, side] : cases) {
        auto png = Brand::logoPNG(size);
        ASSERT_TRUE(png) << size;
        EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1A\n");
        const QImage image = decodedPNG(*png);
        EXPECT_EQ(image.width(), side) << size;
        EXPECT_EQ(image.height(), side) << size;
    }
    EXPECT_FALSE(Brand::logoPNG(15));
    EXPECT_FALSE(Brand::logoPNG(0));
    EXPECT_FALSE(Brand::logoPNG(-16));
}

TEST(Brand, ImagesAreDrawnCellByCellOnTransparentPaper) {
    EXPECT_FALSE(Brand::pixelArtImage(Brand::logo(), 0));
    EXPECT_FALSE(Brand::pixelArtImage(Brand::logo(), -1));
    // Two pixels a cell make the 16 × 16 logo 32 × 32. The cell in row 9, column 2 then covers x 4
    // to 5 and y 18 to 19.
    auto image = Brand::pixelArtImage(Brand::logo(), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
    // Row 2, column 4 is black; row 9, column 2 orange; row 3, column 5 white. Every pixel of a cell alike.
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(image->pixel(4 * 2 + dx, 2 * 2 + dy), qRgba(0, 0, 0, 255));
            EXPECT_EQ(image->pixel(2 * 2 + dx, 9 * 2 + dy), qRgba(0xFF, 0x5A, 0x36, 255));
            EXPECT_EQ(image->pixel(5 * 2 + dx, 3 * 2 + dy), qRgba(255, 255, 255, 255));
        }
    }
    // The logo survives a trip through PNG.
    const QImage back = decodedPNG(*Brand::pngData(*image)).convertToFormat(image->format());
    // QImage compares the format as well as the pixels, hence the conversion of the decoded image
    // first.
    EXPECT_EQ(back, *image);
}

TEST(Brand, RunsJoinNeighbouringCellsOfOneCharacter) {
    // A run lists its character, colour, first column, row and length: twelve cells after two
    // empty ones start at column 2. Empty cells give no run.
    EXPECT_EQ((PixelArt{{"..############.."}}.runs()), (std::vector<Cells>{{"#", 0x000000, 2, 0, 12}}));
    EXPECT_EQ((PixelArt{{".#ooooooooo##o#."}}.runs()), (std::vector<Cells>{{"#", 0x000000, 1, 0, 1},
                                                                           {"o", 0xFF5A36, 2, 0, 9},
                                                                           {"#", 0x000000, 11, 0, 2},
                                                                           {"o", 0xFF5A36, 13, 0, 1},
                                                                           {"#", 0x000000, 14, 0, 1}}));
    // Unknown cells break runs; runs never span rows.
    EXPECT_EQ((PixelArt{{"#x#", "##"}}.runs()),
              (std::vector<Cells>{{"#", 0, 0, 0, 1}, {"#", 0, 2, 0, 1}, {"#", 0, 0, 1, 2}}));
}

TEST(Brand, CellsAreWholeCharacters) {
    // In UTF-8 é and ö take two bytes each, so counting bytes would make the first row 6 wide and
    // put its inked cells at columns 2 and 5 instead of 1 and 3.
    const PixelArt art{{"é#ö#", "#"}};
    EXPECT_EQ(art.width(), 4);
    EXPECT_EQ(art.height(), 2);
    EXPECT_EQ(art.runs(), (std::vector<Cells>{{"#", 0, 1, 0, 1}, {"#", 0, 3, 0, 1}, {"#", 0, 0, 1, 1}}));
    EXPECT_EQ(PixelArt{}.width(), 0);
}

TEST(Brand, TheUnavailableIconIsThePrintersOutline) {
    const PixelArt outline = Brand::menuBarArt(Brand::MenuBarState::unavailable);
    // The same row of the printer, checked below, has nine orange cells between the black ones;
    // the outline leaves them empty.
    EXPECT_EQ(outline.rows[3], "...#.........#..");
    EXPECT_EQ(outline.rows[12], "....#.#...#.#...");
    EXPECT_EQ(Brand::printer().rows[3], "...#ooooooooo#..");
    // Row 6 tells the two states apart: while printing, two more dots stand between the side
    // pieces.
    EXPECT_EQ(Brand::menuBarArt(Brand::MenuBarState::ready).rows[6], "....##.....##...");
    EXPECT_EQ(Brand::menuBarArt(Brand::MenuBarState::printing).rows[6], "....##.#.#.##...");
    for (auto state : {Brand::MenuBarState::unavailable, Brand::MenuBarState::ready, Brand::MenuBarState::printing}) {
        const PixelArt art = Brand::menuBarArt(state);
        EXPECT_EQ(art.width(), 16);
        EXPECT_EQ(art.height(), 16);
    }
}

TEST(Brand, SVGHasOnePathPerColourInUse) {
    // Cells of one colour share a path even when they lie apart, as the two black ones do. The
    // second row is one cell longer than the first: the viewBox keeps the first row's width of 2,
    // yet the cell at column 2 is still written.
    EXPECT_EQ(Brand::pixelArtSVG(PixelArt{{"#o", ".w#"}}),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2 2\" shape-rendering=\"crispEdges\">"
              "<path fill=\"#000000\" d=\"M0 0h1v1h-1zM2 1h1v1h-1z\"/>"
              "<path fill=\"#FF5A36\" d=\"M1 0h1v1h-1z\"/>"
              "<path fill=\"#FFFFFF\" d=\"M1 1h1v1h-1z\"/></svg>\n");
    EXPECT_EQ(Brand::pixelArtSVG(PixelArt{}),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 0\" shape-rendering=\"crispEdges\"></svg>\n");
    // The ready icon has no orange cell, so no path for that colour may appear.
    EXPECT_EQ(Brand::pixelArtSVG(Brand::menuBarArt(Brand::MenuBarState::ready)).find("FF5A36"), std::string::npos);
}

TEST(Brand, DrawingsCompareByTheirRows) {
    EXPECT_EQ((PixelArt{{"#.", ".#"}}), (PixelArt{{"#.", ".#"}}));
    EXPECT_NE((PixelArt{{"#.", ".#"}}), (PixelArt{{"#.", "#."}}));
    EXPECT_EQ(Brand::color(0xFF5A36), QColor(0xFF, 0x5A, 0x36));
    // QColor keeps alpha as a 16-bit integer, which cannot hold 0.5 exactly, hence the tolerance.
    EXPECT_NEAR(Brand::color(0x000000, 0.5).alphaF(), 0.5, 1e-4);
}

} // namespace

namespace {

TEST(BrandDesk, ThirtyNineDrawingsOfTheirSizesInBlackOnly) {
    using namespace Brand::Desk;
    const auto& drawings = all();
    ASSERT_EQ(drawings.size(), 39u);
    auto size = [](const PixelArt& art) { return std::pair{art.width(), art.height()}; };
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        // Indices 0 to 8 keep this size; the ranges below cover the rest, ending with the twenty
        // drawings from 19 to 38.
        std::pair<int, int> expected{32, 32};
        if (i == 9) expected = {16, 12};
        if (i == 10) expected = {16, 13};
        if (i == 11 || i == 12) expected = {9, 9};
        if (i >= 13 && i < 19) expected = {16, 16};
        if (i >= 19) expected = {25, 21};
        EXPECT_EQ(size(drawings[i]), expected) << i;
        bool inked = false;
        for (const std::string& row : drawings[i].rows) {
            // Bytes can stand for cells here because the next check allows only the one-byte
            // characters # and a dot.
            EXPECT_EQ(int(row.size()), expected.first) << i;
            EXPECT_EQ(row.find_first_not_of("#."), std::string::npos) << i;
            inked = inked || row.find('#') != std::string::npos;
        }
        // A drawing of nothing but dots would pass the checks above, so some ink is asked for too.
        EXPECT_TRUE(inked) << i;
    }
    EXPECT_EQ(drawings[0], mug());
    EXPECT_EQ(drawings[9], Brand::Desk::printer());
    // Ties the positions to the named groups: the six from 13 to 18, then the rest. Inserting a
    // drawing earlier in the list shifts these offsets and the sizes above.
    EXPECT_EQ(std::vector<PixelArt>(drawings.begin() + 13, drawings.begin() + 19), printers());
    EXPECT_EQ(std::vector<PixelArt>(drawings.begin() + 19, drawings.end()), tools());
    EXPECT_EQ(tools().size(), 20u);
    // Made once: every call gives the same value.
    EXPECT_EQ(&all(), &all());
    EXPECT_EQ(&mug(), &mug());
}

} // namespace
