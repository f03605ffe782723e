/*
 * Checks how a tone changes greys and which halftone it selects. Brightness and contrast form a
 * curve over the 256 greys, adjusted() applies it to a raster, and rows() then halftones the
 * adjusted picture into print rows. The remaining tests cover equality, hashing and the raw names
 * and titles of the methods.
 */
#include "PrintRendering/Tone.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// Column x holds grey x, so after an adjustment pixel(x, 0) is the curve's value for x.
Raster allGreys() {
    std::vector<std::uint8_t> pixels(256);
    for (int i = 0; i < 256; ++i) pixels[std::size_t(i)] = std::uint8_t(i);
    return Raster(256, 1, pixels);
}

TEST(Tone, CurveExamples) {
    struct Case {
        double brightness, contrast;
        std::vector<std::pair<int, int>> mapping; // grey in → grey out
    };
    // Brightness shifts the greys: 0.5 adds 64 and stops at 255, and -1 takes away 128. Contrast
    // scales the distance from 127.5: at 1 it triples, so 86 becomes 127.5 - 41.5 * 3 = 3; at -0.5
    // it halves, so 0 becomes 63.75, rounded to 64; at -1 nothing is left and 127.5 rounds to 128.
    const Case cases[] = {
        {0.5, 0, {{0, 64}, {127, 191}, {191, 255}, {200, 255}, {255, 255}}},
        {-1, 0, {{255, 127}, {0, 0}}},
        {0, -1, {{0, 128}, {77, 128}, {255, 128}}},
        {0, -0.5, {{0, 64}, {127, 127}, {128, 128}, {255, 191}}},
        {0, 1, {{127, 126}, {128, 129}, {85, 0}, {86, 3}, {169, 252}, {170, 255}}},
    };
    for (const auto& c : cases) {
        const Tone tone{HalftoneMethod::threshold, c.brightness, c.contrast, {}};
        const Raster out = tone.adjusted(allGreys());
        ASSERT_EQ(out.width(), 256);
        for (auto [in, expected] : c.mapping)
            EXPECT_EQ(out.pixel(in, 0), expected) << "b " << c.brightness << " c " << c.contrast << " grey " << in;
    }
}

TEST(Tone, CurveIsMonotoneAndClamped) {
    for (double b : {-3.0, -1.0, -0.3, 0.0, 0.7, 2.0})
        for (double c : {-1.0, -0.25, 0.0, 0.4, 1.0, 5.0}) {
            const auto table = toneCurve(b, c);
            // A lighter grey may never come out darker than a darker one. Equal neighbours are
            // allowed, since the curve is flat where it hits 0 or 255.
            for (int i = 1; i < 256; ++i) EXPECT_LE(table[std::size_t(i - 1)], table[std::size_t(i)]) << b << " " << c;
        }
}

TEST(Tone, ZeroAdjustmentLeavesPixelsAlone) {
    const Raster greys = allGreys();
    EXPECT_EQ(Tone{}.adjusted(greys), greys);
    EXPECT_EQ((Tone{HalftoneMethod::bayer, -0.0, 0.0, {}}).adjusted(greys), greys);
}

TEST(Tone, FlatCurveThenThresholdPrintsEverything) {
    // Contrast −1 turns every grey into 128, below the tone's threshold of 160.
    const Tone tone{HalftoneMethod::threshold, 0, -1, {}};
    // The raster is new and therefore white, so black dots can come only from the curve being
    // applied before the threshold. Its width of 384 fills the row, leaving no white margin.
    for (const Scanline& row : tone.rows(Raster(384, 3)))
        for (int x = 0; x < 384; ++x) ASSERT_TRUE(row.dot(x));
}

TEST(Tone, HalftoneOfEachMethod) {
    // The options differ from the defaults, so the ascii case shows that the tone's own art is
    // passed on, whereas Halftone::of falls back to the default art.
    AsciiArt art{AsciiStyle::blocks, "xy", 24, false};
    EXPECT_EQ((Tone{HalftoneMethod::threshold, 0, 0, art}).halftone(), Halftone::threshold(160));
    EXPECT_EQ((Tone{HalftoneMethod::floydSteinberg, 0, 0, art}).halftone(), Halftone::floydSteinberg());
    EXPECT_EQ((Tone{HalftoneMethod::atkinson, 0, 0, art}).halftone(), Halftone::atkinson());
    EXPECT_EQ((Tone{HalftoneMethod::bayer, 0, 0, art}).halftone(), Halftone::bayer());
    EXPECT_EQ((Tone{HalftoneMethod::halftoneDots, 0, 0, art}).halftone(), Halftone::halftoneDots());
    EXPECT_EQ((Tone{HalftoneMethod::ascii, 0, 0, art}).halftone(), Halftone::ascii(art));
    EXPECT_EQ(Halftone::of(HalftoneMethod::ascii), Halftone::ascii(AsciiArt{}));
    EXPECT_EQ(Halftone::of(HalftoneMethod::threshold), Halftone::threshold(160));
}

TEST(Tone, StandardAndEquality) {
    const Tone standard = Tone::standard();
    EXPECT_EQ(standard.method, HalftoneMethod::floydSteinberg);
    EXPECT_EQ(standard.ascii, (AsciiArt{AsciiStyle::classic, std::nullopt, 48, true}));
    Tone negativeZero = standard;
    negativeZero.brightness = -0.0;
    EXPECT_EQ(negativeZero, standard);
    // -0.0 equals 0.0 although its bits differ, and equal values must hash alike or lookups in
    // unordered containers fail. Hashing the raw bits would break this.
    EXPECT_EQ(std::hash<Tone>()(negativeZero), std::hash<Tone>()(standard));
    Tone emptyCharacters = standard;
    // Present but empty characters are not the same as absent ones.
    emptyCharacters.ascii.characters = "";
    EXPECT_NE(emptyCharacters, standard);
}

TEST(HalftoneMethod, RawValuesTitlesAndOrder) {
    // Both lists follow the order of allHalftoneMethods and need an entry for each method, because
    // the loop indexes them up to that array's size.
    const char* raws[] = {"threshold", "floyd-steinberg", "atkinson", "bayer", "halftone-dots", "ascii"};
    const char* titles[] = {"Threshold (line art)", "Floyd\u2013Steinberg", "Atkinson",
                            "Ordered (Bayer)",      "Halftone dots",        "ASCII art"};
    for (std::size_t i = 0; i < allHalftoneMethods.size(); ++i) {
        EXPECT_EQ(rawValue(allHalftoneMethods[i]), raws[i]);
        EXPECT_EQ(title(allHalftoneMethods[i]), titles[i]);
        EXPECT_EQ(halftoneMethodFromRaw(raws[i]), allHalftoneMethods[i]);
    }
    // Neither a different capital nor the enumerator's own spelling is accepted as a raw value.
    EXPECT_FALSE(halftoneMethodFromRaw("Bayer"));
    EXPECT_FALSE(halftoneMethodFromRaw("floydSteinberg"));
}

} // namespace
