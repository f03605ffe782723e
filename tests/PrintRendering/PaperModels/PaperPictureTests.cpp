/*
 * Checks the drawing of printed rows as a sheet of paper with torn edges and a shadow, along with
 * its PNG form, its file names and the halving of pictures. Most tests work in sheet coordinates,
 * where a margin of 12 surrounds the paper and the rows start at y = 42, then multiply by the
 * scale and map to the turned picture. Exact pixels are compared for paper and ink, while the
 * shadow is mostly tested by comparing strengths. Pixels are RGBA bytes with the colour already
 * multiplied by alpha, which the expected values of the halving test depend on.
 */
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/SheetBackground.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include <array>
#include <cstdint>

using namespace quillop;

namespace {

using Pixel = std::array<std::uint8_t, 4>;
constexpr Pixel paper{251, 250, 246, 255};
constexpr Pixel ink{35, 35, 38, 255};

Pixel pixel(const RgbaPicture& picture, int x, int y) {
    const std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A Scanline made without a function has no dot set; the ink count in the one-dot test relies on
// this.
std::vector<Scanline> blankRows(int count) {
    return std::vector<Scanline>(std::size_t(count));
}

TEST(PaperPictureTest, SizesFollowRowsScaleWidthAndTurns) {
    struct Case {
        int rows, scale, width, turns;
        PaperPicture::Size size;
    };
    // At scale 1 a sheet measures width + 24 by rows + 84, so 444 and 100 give 468 × 184. Widths
    // under 384 are raised to 384, hence 300 gives 408. Odd turns swap the sides, and turns count
    // modulo 4, so 5 acts as 1.
    for (const Case& c :
         {Case{100, 1, 444, 0, {468, 184}}, Case{100, 1, 444, 1, {184, 468}}, Case{100, 3, 444, 0, {1404, 552}},
          Case{100, 1, 300, 0, {408, 184}}, Case{100, 1, 444, 2, {468, 184}}, Case{100, 2, 444, 3, {368, 936}},
          Case{100, 1, 444, 5, {184, 468}}}) {
        EXPECT_EQ(PaperPicture::size(c.rows, c.scale, c.width, c.turns), c.size)
            << c.rows << " " << c.scale << " " << c.width << " " << c.turns;
        const std::optional<RgbaPicture> picture = PaperPicture::image(blankRows(c.rows), c.scale, c.width, c.turns);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), c.size.width);
        EXPECT_EQ(picture->height(), c.size.height);
    }
    EXPECT_FALSE(PaperPicture::image({}, 1, 444, 0));
    EXPECT_FALSE(PaperPicture::image(blankRows(3), 0, 444, 0));
    EXPECT_FALSE(PaperPicture::pngData({}, 3));
    EXPECT_FALSE(PaperPicture::pngData(blankRows(3), 0));
    // This would be 7,667,712 × 3,014,656 pixels, about 92 TB at 4 bytes each, so it must be
    // refused before anything is allocated.
    EXPECT_FALSE(PaperPicture::image(blankRows(100), 1 << 14, 444, 0)); // far too large to make
}

// One set dot (row 7, dot 5) lands on the pixels that the sheet pixel turns to, and nowhere else.
TEST(PaperPictureTest, OneDotLandsOnItsPixelForEachTurn) {
    std::vector<Scanline> rows = blankRows(20);
    rows[7] = Scanline([](int x) { return x == 5; });
    struct Case {
        int width, scale, turns;
    };
    for (const Case& c : {Case{444, 1, 0}, Case{444, 1, 1}, Case{444, 1, 2}, Case{444, 1, 3}, Case{300, 1, 0},
                          Case{444, 2, 0}, Case{444, 2, 1}, Case{444, 2, 2}, Case{444, 2, 3}}) {
        const RgbaPicture picture = *PaperPicture::image(rows, c.scale, c.width, c.turns);
        // The 384 dots of a row are centred on wider paper: at 444 they start 30 in, so dot 5 is
        // at x = 12 + 30 + 5 = 47, and at 300 the paper becomes 384 wide and the dot is at 17.
        const int w = std::max(c.width, 384);
        const int sw = (w + 24) * c.scale;
        const int sh = (20 + 84) * c.scale;
        const int x0 = (12 + (w - 384) / 2 + 5) * c.scale;
        const int y0 = (42 + 7) * c.scale;
        int inked = 0;
        for (int y = y0; y < y0 + c.scale; ++y)
            for (int x = x0; x < x0 + c.scale; ++x) {
                // Each turn is a quarter clockwise. At width 444 and scale 1 the sheet is 468 ×
                // 104 and the dot at (47, 49) goes to (54, 47) after one turn, (420, 54) after two
                // and (49, 420) after three.
                const int column = c.turns == 0 ? x : c.turns == 1 ? sh - 1 - y : c.turns == 2 ? sw - 1 - x : y;
                const int row = c.turns == 0 ? y : c.turns == 1 ? x : c.turns == 2 ? sh - 1 - y : sw - 1 - x;
                EXPECT_EQ(pixel(picture, column, row), ink) << c.width << " " << c.scale << " " << c.turns;
            }
        // Counting ink over the whole picture shows that the dot was not drawn a second time or
        // larger than scale × scale.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) inked += pixel(picture, x, y) == ink;
        EXPECT_EQ(inked, c.scale * c.scale) << c.width << " " << c.scale << " " << c.turns;
    }
}

TEST(PaperPictureTest, TheSheetHasTornEdgesWithTipsInLineAndAShadowBelow) {
    const int n = 100;
    const RgbaPicture picture = *PaperPicture::image(blankRows(n), 1, 444, 0);
    // Tips at u = 6, 18, ... (x = 18, 30, ...) reach y = 12 at the top and n + 72 at the bottom; the notches
    // at u = 0, 12, ... stop at 18 and n + 66.
    for (int x : {18, 30, 450}) {
        EXPECT_EQ(pixel(picture, x, 13), paper) << x;
        EXPECT_EQ(pixel(picture, x, n + 70), paper) << x;
    }
    // The outermost notches lie on the paper's sides at x = 12 and 456, so these columns are taken
    // one pixel inside them. The edge falls 6 pixels over 6 columns, so at y = 14 it is still open
    // here and at y = 19 it is closed.
    for (int x : {12 + 1, 24, 456 - 1}) {
        EXPECT_LT(pixel(picture, x, 14)[3], 255) << x;
        EXPECT_EQ(pixel(picture, x, 14)[0], 0) << x; // only shadow there
        EXPECT_EQ(pixel(picture, x, 19), paper) << x;
        EXPECT_LT(pixel(picture, x, n + 68)[3], 255) << x;
    }
    // Beside the sheet and below it only the shadow: black, faint, strongest just below the bottom edge.
    const Pixel side = pixel(picture, 8, 100);
    EXPECT_EQ(side[0], 0);
    EXPECT_GT(side[3], 0);
    EXPECT_LT(side[3], 77);
    // Both points are 2 pixels beyond the tips, at n + 72 and 12, in the same column, so only the
    // downward shift of the shadow can make them differ.
    EXPECT_GT(pixel(picture, 234, n + 74)[3], pixel(picture, 234, 10)[3]);
    EXPECT_EQ(pixel(picture, 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(PaperPictureTest, TheShadowFallsTowardThePictureBottomWhateverTheTurn) {
    for (int turns = 0; turns < 4; ++turns) {
        const RgbaPicture picture = *PaperPicture::image(blankRows(200), 2, 444, turns);
        const int middle = picture.width() / 2;
        // Both samples are 20 pixels in from the picture's edge, within the margin of 12 * 2 = 24,
        // so they hit shadow and not paper at each turn.
        const int below = pixel(picture, middle, picture.height() - 21)[3];
        const int above = pixel(picture, middle, 20)[3];
        EXPECT_GT(below, above + 10) << "turns " << turns;
        // Sideways it is symmetric.
        const int row = picture.height() / 2;
        // Columns 12 and width - 13 mirror each other; a difference of 1 is allowed for rounding.
        EXPECT_NEAR(pixel(picture, 12, row)[3], pixel(picture, picture.width() - 13, row)[3], 1) << "turns " << turns;
    }
}

// A long sheet is drawn from a short one whose middle row is repeated: pixel for pixel what drawing the
// whole sheet gives, for each turn of the shadow.
TEST(PaperPictureTest, LongSheetsEqualTheirFullDrawing) {
    const int rows = 300;
    const int scale = 3;
    const int sw = (444 + 24) * scale;
    const int sh = (rows + 84) * scale;
    for (int turns : {0, 1}) {
        const RgbaPicture picture = *PaperPicture::image(blankRows(rows), scale, 444, turns);
        // The last two arguments shift the shadow in sheet coordinates. After one turn the sheet's
        // x axis points down the picture, so a shadow that falls downwards has to be shifted along
        // x there.
        const RgbaPicture full =
            PaperPicture::sheetBackground(444, scale, sw, sh, turns == 1 ? 6 : 0, turns == 0 ? 6 : 0);
        // The loop runs over the unturned sheet and looks up where each pixel went, with the same
        // mapping as in the one-dot test.
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                ASSERT_EQ(pixel(picture, turns == 0 ? x : sh - 1 - y, turns == 0 ? y : x), pixel(full, x, y))
                    << "turns " << turns << " sheet pixel " << x << " " << y;
    }
}

TEST(PaperPictureTest, PngDataIsTheUnturnedSheetAtThatScale) {
    std::vector<Scanline> rows = blankRows(10);
    rows[0] = Scanline([](int x) { return x < 8; });
    const std::optional<std::vector<std::uint8_t>> png = PaperPicture::pngData(rows, 3);
    ASSERT_TRUE(png);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png->data(), int(png->size()), "PNG"));
    EXPECT_EQ(decoded.width(), 1404);
    EXPECT_EQ(decoded.height(), 282);
    // Dot 0 of row 0 starts at (12 + 30, 42) on the sheet, each times 3.
    EXPECT_EQ(decoded.pixelColor((12 + 30) * 3, 42 * 3), QColor(35, 35, 38));
    // y = 60 is 18 rows below the start of the print, past its 10 rows, so this is bare paper.
    EXPECT_EQ(decoded.pixelColor(234 * 3, 60 * 3), QColor(251, 250, 246));
}

TEST(PaperPictureTest, FileNamesAreSafeAndShort) {
    // One hour east of UTC: the instant is 08:07:30 UTC, which reads 03.07 in the zone five hours
    // west used at the end.
    const QTimeZone zone(3600);
    const Date date =
        Date(std::chrono::seconds(QDateTime(QDate(2025, 3, 4), QTime(9, 7, 30), zone).toSecsSinceEpoch()));
    const std::string letters150(150, 'x');
    struct Case {
        std::string title;
        std::optional<std::string> sender;
        std::string name;
    };
    // A sender replaces the title altogether. Runs of spaces and control characters become one
    // space, dots at the ends go, and a name left empty becomes Print. The tab case is split into
    // two literals because the b and e of bell are hex digits and would otherwise join the \x02
    // escape.
    for (const Case& c : {
             Case{"Notes: a/b", std::nullopt, "2025-03-04 09.07 Notes. a-b.png"},
             Case{"Notes: a/b", "Ana Lima", "2025-03-04 09.07 Ana Lima.png"},
             Case{" \t   \t ", std::nullopt, "2025-03-04 09.07 Print.png"},
             Case{"....", std::nullopt, "2025-03-04 09.07 Print.png"},
             Case{"", std::nullopt, "2025-03-04 09.07 Print.png"},
             Case{"..report..", std::nullopt, "2025-03-04 09.07 report.png"},
             Case{"first line\nsecond line", std::nullopt, "2025-03-04 09.07 first line second line.png"},
             Case{"tab\x01\x02"
                  "bell\r\nend",
                  std::nullopt, "2025-03-04 09.07 tab bell end.png"},
             Case{"  many   spaces\u2003here  ", std::nullopt, "2025-03-04 09.07 many spaces here.png"},
             Case{letters150, std::nullopt, "2025-03-04 09.07 " + std::string(100, 'x') + ".png"},
         })
        EXPECT_EQ(PaperPicture::fileName(c.title, c.sender, date, zone), c.name) << c.title;
    // The formatted date follows the time zone.
    EXPECT_EQ(PaperPicture::fileName("a", std::nullopt, date, QTimeZone(-5 * 3600)), "2025-03-04 03.07 a.png");
}

// Long characters are cut whole, so that the name with a " NN" suffix still fits Linux's 255 bytes.
TEST(PaperPictureTest, FileNamesOfLongCharactersFitAFileName) {
    const QTimeZone zone(0);
    const Date date = Date(std::chrono::seconds(1'741'078'800));
    const std::string smile = "\U0001F600";                                  // 4 bytes
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 18 bytes, one character
    struct Case {
        std::string character;
        std::size_t kept;
    };
    // The date with its space takes 17 bytes, .png 4 and the suffix 3, which leaves 255 - 24 =
    // 231. That holds 57 characters of 4 bytes (228) or 12 of 18 bytes (216); a 13th would need
    // 234.
    for (const Case& c : {Case{smile, 57}, Case{family, 12}}) {
        std::string title;
        for (int i = 0; i < 100; ++i) title += c.character;
        const std::string name = PaperPicture::fileName(title, std::nullopt, date, zone);
        std::string expected = "2025-03-04 09.00 ";
        for (std::size_t i = 0; i < c.kept; ++i) expected += c.character;
        EXPECT_EQ(name, expected + ".png");
        EXPECT_LE(name.size() + 3, 255u);
    }
    // One character that cannot fit at all leaves the fallback name.
    std::string heavy = "a";
    // Combining accents attach to the letter before them, so this is one character of 1 + 200 * 2
    // = 401 bytes, more than the 231 available.
    for (int i = 0; i < 200; ++i) heavy += "\u0301";
    EXPECT_EQ(PaperPicture::fileName(heavy, std::nullopt, date, zone), "2025-03-04 09.00 Print.png");
}

TEST(PaperPictureTest, HalvingAveragesInLinearLightWeightedByCoverage) {
    EXPECT_FALSE(PaperPicture::halve(RgbaPicture(0, 3)));

    // 5 × 3: the last column averages two source pixels (f = 2), and the corner one (f = 1).
    RgbaPicture odd(5, 3);
    auto set = [](RgbaPicture& p, int x, int y, Pixel v) {
        std::copy(v.begin(), v.end(), p.pixels().data() + p.offset(x, y));
    };
    set(odd, 4, 0, {255, 0, 0, 255});
    set(odd, 4, 1, {0, 0, 255, 255});
    set(odd, 4, 2, {0, 255, 0, 255});
    set(odd, 0, 2, {64, 64, 64, 128});
    // Odd sizes round up, so 5 × 3 becomes 3 × 2 and the edge pixels have fewer sources to
    // average.
    const RgbaPicture half = *PaperPicture::halve(odd);
    EXPECT_EQ(half.width(), 3);
    EXPECT_EQ(half.height(), 2);
    // Half of full red is 0.5 in linear light, which is 188 as an sRGB byte; averaging the bytes
    // themselves would give 128.
    EXPECT_EQ(pixel(half, 2, 0), (Pixel{188, 0, 188, 255})); // half red and half blue, in linear light
    EXPECT_EQ(pixel(half, 2, 1), (Pixel{0, 255, 0, 255}));   // one pixel: itself
    // The second source pixel is clear, so alpha halves from 128 to 64. The colour under the alpha
    // stays the same, 64 / 128 = 32 / 64, and only its multiplied value drops.
    EXPECT_EQ(pixel(half, 0, 1), (Pixel{32, 32, 32, 64}));   // half the pixels transparent
    EXPECT_EQ(pixel(half, 1, 0), (Pixel{0, 0, 0, 0}));

    RgbaPicture block(2, 2);
    set(block, 1, 1, {0, 0, 0, 255});
    // One opaque pixel of four gives 255 / 4 = 63.75, rounded to 64; black stays black and is not
    // lightened by the clear ones.
    EXPECT_EQ(pixel(*PaperPicture::halve(block), 0, 0), (Pixel{0, 0, 0, 64}));

    // With no coverage there is no weight to divide by, and the result must still be all zeros.
    const RgbaPicture clearHalf = *PaperPicture::halve(RgbaPicture(7, 7));
    EXPECT_EQ(clearHalf.width(), 4);
    for (std::uint8_t b : clearHalf.pixels()) ASSERT_EQ(b, 0);
}

} // namespace
