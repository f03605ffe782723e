/*
 * Checks the photo booth's painted backdrops at three levels. BackdropRandom is held to exact
 * states, because a painter that draws from it changes its picture with any difference in the
 * sequence. Whole pictures are then compared by digest for fixed sizes, variants and words, which
 * detects a change but does not say what moved. The remaining tests look at single pixels and
 * regions, so they name the feature that broke and say which parts may differ between variants.
 */
#include "BoothTesting.h"
#include "PrintRendering/Photobooth/Backdrop.h"
#include "PrintRendering/Photobooth/BackdropRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillop;
using quillop::test::digest;

namespace {

// Puts the backdrop and variant first, so that tests can leave out the size. The pixel positions
// used further down assume the default 384 × 288.
Raster paint(Backdrop backdrop, int variant, int width = 384, int height = 288,
             const std::vector<std::string>& words = {}) {
    return Backdrop::render(width, height, variant, words, backdrop);
}

// Pictures must be ready for printing in pure black and white. This is checked apart from the
// digests, which would accept grey as soon as they were recorded from a grey picture.
bool onlyBlackAndWhite(const Raster& r) {
    for (std::uint8_t p : r.pixels())
        if (p != 0 && p != 255) return false;
    return true;
}

TEST(BackdropRandom, StepsInDoubleArithmeticFromTheSeed) {
    BackdropRandom random(24301);
    random.next();
    // ((24301 × 1103515245 + 12345) mod 2³²) with the top bit cleared: the product is still exact in a double.
    EXPECT_EQ(random.state(), double(((24301ull * 1103515245ull + 12345ull) % 4294967296ull) & 0x7FFFFFFFull));
    EXPECT_EQ(random.state(), 895668514.0);
    // Later steps lose the product's low bits to double rounding, and the sequence keeps that loss.
    for (double expected : {957847424.0, 741650816.0, 696566656.0, 1444441472.0, 1254346752.0}) {
        random.next();
        EXPECT_EQ(random.state(), expected);
    }

    // 2^31 − 1 is the largest possible state. Its product, about 2.4e18, is rounded to a multiple
    // of 512, which moves the result by 52 from the exact one.
    BackdropRandom large(2147483647);
    large.next();
    EXPECT_EQ(large.state(), 1043980800.0) << "not the exact integer step, which gives 1043980748";

    BackdropRandom many(49399);
    for (int i = 0; i < 10000; ++i) {
        const double u = many.next();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ASSERT_LT(many.state(), 2147483648.0);
        // The returned number is the new state divided by 2^31. A state below 2^31 therefore keeps
        // it below 1, and the division by a power of two loses nothing.
        ASSERT_EQ(u, many.state() / 2147483648.0);
    }
}

TEST(Backdrop, RawValuesAndTitles) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected{
        {"snow", "Snow"},     {"stars", "Stars"},     {"confetti", "Confetti"}, {"lights", "Fairy lights"},
        {"hearts", "Hearts"}, {"curtain", "Curtain"}, {"sunburst", "Sunburst"}, {"words", "Your words at 45\u00B0"}};
    // This has to stop the test on a mismatch, because the loop indexes both lists by the same
    // number. The loop also fixes the order of allCases.
    ASSERT_EQ(Backdrop::allCases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Backdrop b = Backdrop::allCases[i];
        EXPECT_EQ(b.rawValue(), expected[i].first);
        EXPECT_EQ(b.title(), expected[i].second);
        EXPECT_EQ(Backdrop::fromRaw(expected[i].first), b);
    }
    // Lookup goes by the raw value and respects case, so a title is not accepted in its place.
    EXPECT_FALSE(Backdrop::fromRaw("Snow"));
    EXPECT_FALSE(Backdrop::fromRaw(""));
    EXPECT_EQ(Backdrop::sampleWords[0], "VELMORANT");
    EXPECT_EQ(Backdrop::sampleWords[1], "X-MAS 2026");
}

// Reviewed once as pictures; any change to a painter's arithmetic shows here.
TEST(Backdrop, ExactPicturesAtFixedSizesAndVariants) {
    struct Case {
        Backdrop backdrop;
        int width, height, variant;
        const char* digest;
    };
    // Accented and plain words together bring the letter normalization into the digests of the
    // words backdrop.
    const std::vector<std::string> words{"Cr\u00E8me br\u00FBl\u00E9e", "HI"};
    const Case cases[] = {
        {Backdrop::snow, 384, 288, 0, "1540784600fffddb8d7d60338fe15292939a9ad456ca26ba2130082dc79a2a51"},
        {Backdrop::snow, 384, 288, 1, "912394c0d1c2cf957643328c25c4ab7fe307f153a5edc3dacef049e452b9bee9"},
        {Backdrop::stars, 384, 288, 0, "ef93dd70da0e29e53098af37e0cc06b7cb4a2fd01124c4764811d00d7a6483b3"},
        {Backdrop::stars, 384, 288, 1, "a3fececa9f3a6db56e99808b6cf02cf23c695b4b915c3008bf83003f84d8fd49"},
        {Backdrop::confetti, 384, 288, 0, "f63bfcec49ff44a209dddbf6a508dc465dd2b88b277811935bd2618d5ab439bd"},
        {Backdrop::confetti, 384, 288, 1, "42f8193311f14b999c3e0e74b427d64f2bf4ee4d9a43db75f9778c78738af16b"},
        {Backdrop::lights, 384, 288, 0, "114534745874a7119c067ef0a756933c8cca8bd3e84d3c53aba83a86430a5f21"},
        {Backdrop::lights, 384, 288, 1, "db5ff1cd615d510c667f35036f52e067097a94765bdcd0d142631c0a853e2692"},
        {Backdrop::hearts, 384, 288, 0, "d4e1b0ac7c27844b8865c29918929299365fd9576a29088f7be2ef2e8e71fac6"},
        {Backdrop::hearts, 384, 288, 1, "b462e4779b402e8dcfc5f6878a425242f72a7e63f4480889106fdb3cca947d95"},
        {Backdrop::curtain, 384, 288, 0, "d6ab5d129ab0d2843e439a3b2281affb5a0cb1b59eac001a0b1abc39b73f5eb3"},
        {Backdrop::curtain, 384, 288, 1, "0ec4ea1152bb6eaf2362ebf67a0981b345acc81ffd55a74852bed3769e4ee3c6"},
        {Backdrop::sunburst, 384, 288, 0, "ac496c15977df534a9de0b22a7a00402621f90129a27460a5177bb924dd87ce0"},
        {Backdrop::sunburst, 384, 288, 1, "3128bd00c75fafd1f137fd83025b1a52d53935581024ddf7bcb33773c08d9130"},
        {Backdrop::words, 384, 288, 0, "7349b1db83afcd64b62a4f0239cbb05eb45dcb4c51ba8999b130caeb41cc680b"},
        {Backdrop::words, 384, 288, 1, "5b9255da62d6c2906ac5d4c54c59a5da9b1c082ee81d2cd4fb6041f4e862ae83"},
    };
    for (const Case& c : cases) {
        const Raster r = paint(c.backdrop, c.variant, c.width, c.height, words);
        EXPECT_EQ(digest(r), c.digest) << c.backdrop.rawValue() << " " << c.width << "x" << c.height << " v"
                                       << c.variant;
        EXPECT_TRUE(onlyBlackAndWhite(r)) << c.backdrop.rawValue();
    }
}

TEST(Backdrop, ExactPicturesAtOtherScales) {
    struct Case {
        Backdrop backdrop;
        int width, height, variant;
        const char* digest;
    };
    // 768 × 576 is exactly twice the default size and 200 × 150 is an uneven fraction of it, so
    // both whole and broken scale factors are covered. Variants 2 and 3 add to the 0 and 1 used
    // above.
    const Case cases[] = {
        {Backdrop::snow, 200, 150, 2, "a4f770df0db1332faccbe33d5c956795730388cf313a35db93d6ad0eabc052ec"},
        {Backdrop::stars, 200, 150, 2, "d01d5a059e6efbbd24bf32bc1ed2aef0ec59d814cd7e0c43cefb37542f1b31f0"},
        {Backdrop::confetti, 200, 150, 2, "936dbc747f4704c951a459c6a831a50f872b336b0ffb085c55462b0a0e54c8d4"},
        {Backdrop::lights, 200, 150, 2, "4078dcece07aa33c175b762b0747636f8c7e4322f93e27b07084789bb169b02d"},
        {Backdrop::hearts, 200, 150, 2, "1d588e72c41c95119b08292997cda785481d263ace7c4f593b9810ee1f782f69"},
        {Backdrop::curtain, 200, 150, 2, "ab0cef64fcf897b0af79f457a22e7952b09de9a256e041d43639c0bac75ec529"},
        {Backdrop::sunburst, 200, 150, 2, "396afcaf6641ddd7fea8f8ccde8d87cc1d072eff65d8a0e04da88b7d37eb1981"},
        {Backdrop::words, 200, 150, 2, "4d6c85c4ddb5380750a6d7546e907aa613e763957292baa4b4fdd463ab9c8cca"},
        {Backdrop::snow, 768, 576, 3, "64ad90f39c573fc85809c6253cc956ddd5d3827558e12bc061dd5e0156808007"},
        {Backdrop::stars, 768, 576, 3, "18be5e726ea0202887d885a36daf485281ade1ae796c784bbffc57d965e81bfc"},
        {Backdrop::confetti, 768, 576, 3, "0fd8720055fe00683e7001db7baef683e9289c9d87441374091de7514b6bd6a6"},
        {Backdrop::lights, 768, 576, 3, "29d3cabdc358bb6dc174298d665af5ea637574b2ff0e074ad6bd083c63c42bd6"},
        {Backdrop::hearts, 768, 576, 3, "7f8995a8d7879782373651b3def0d85532d2ef100da92c15fa1f5ff9974612a2"},
        {Backdrop::curtain, 768, 576, 3, "9fd09443109bb20bf087379c62440f3342dfb8f33831041e55ab4665a8aedac1"},
        {Backdrop::sunburst, 768, 576, 3, "1a46f7aa049c4de8a9013d8105eb038ebe7ffb283a4e3ac2ca4de649aa8ae27e"},
        {Backdrop::words, 768, 576, 3, "af6bbe3947365b22742f6992e487537fe2f5242c68d53e4fc7c9f0a43430f57a"},
    };
    // Setting this variable saves each picture before its digest is compared, so a changed picture
    // can be looked at even though the test fails. The file name holds only backdrop and width,
    // which is enough while the table has one variant per width.
    const bool preview = std::getenv("QUILLOP_PHOTOBOOTH_PREVIEW") != nullptr;
    for (const Case& c : cases) {
        const Raster r = paint(c.backdrop, c.variant, c.width, c.height, {"X-MAS 2026"});
        if (preview)
            test::savePng(
                r, QStringLiteral("/tmp/backdrop-%1-%2.png")
                       .arg(QString::fromUtf8(c.backdrop.rawValue().data(), qsizetype(c.backdrop.rawValue().size())))
                       .arg(c.width));
        EXPECT_EQ(digest(r), c.digest) << c.backdrop.rawValue() << " " << c.width << "x" << c.height;
    }
}

TEST(Backdrop, EmptyAndTinyPicturesStayInsideThemselves) {
    for (Backdrop b : Backdrop::allCases) {
        // A zero in either direction must give no pixels at all, also when the other side has its
        // full length.
        EXPECT_TRUE(paint(b, 0, 0, 0).pixels().empty()) << b.rawValue();
        EXPECT_TRUE(paint(b, 0, 384, 0).pixels().empty()) << b.rawValue();
        EXPECT_TRUE(paint(b, 0, 0, 288).pixels().empty()) << b.rawValue();
        // 384 × 40 leaves the snow no sky at all; one pixel leaves every painter next to nothing.
        for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{384, 40}, std::pair{2, 500}}) {
            const Raster r = paint(b, 4, w, h, {"HI"});
            EXPECT_EQ(r.width(), w);
            EXPECT_EQ(r.height(), h);
            EXPECT_TRUE(onlyBlackAndWhite(r)) << b.rawValue();
        }
    }
}

TEST(Backdrop, SamePaintingForTheSameVariantAndOtherForTheNext) {
    for (Backdrop b : Backdrop::allCases) {
        // Two separate calls must agree, so a painter may not carry random state over from one
        // picture to the next.
        EXPECT_EQ(paint(b, 3), paint(b, 3)) << b.rawValue();
        EXPECT_NE(paint(b, 3), paint(b, 4)) << b.rawValue();
    }
}

TEST(Backdrop, SnowMovesOnlyItsFlakes) {
    const Raster a = paint(Backdrop::snow, 0);
    const Raster b = paint(Backdrop::snow, 1);
    // The drift's top lies 15 to 37 rows above the bottom; flakes reach no lower than 29 rows above it.
    for (int y = 288 - 28; y < 288; ++y)
        for (int x = 0; x < 384; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
    // The sky's grid of dots: (0, 0) and (2, 4) black, their neighbours white (away from the flakes).
    const Raster sky = paint(Backdrop::snow, 0, 384, 288);
    int gridDots = 0;
    for (int y = 0; y < 200; y += 4)
        for (int x = y % 8 < 4 ? 0 : 2; x < 384; x += 4) gridDots += sky.pixel(x, y) == 0;
    EXPECT_GT(gridDots, 3000) << "most of the grid shows between the flakes";
}

TEST(Backdrop, StarsKeepTheirMoon) {
    const Raster r = paint(Backdrop::stars, 0);
    EXPECT_EQ(r.pixel(20, 46), 0) << "the moon's left rim";
    EXPECT_EQ(r.pixel(58, 40), 255) << "inside the bite";
    // Half of the crescent is shaded on the even pixels.
    EXPECT_EQ(r.pixel(26, 46), 0);
    EXPECT_EQ(r.pixel(27, 46), 255);
}

TEST(Backdrop, LightsBlinkWithAPeriodOfFiveVariants) {
    const Raster a = paint(Backdrop::lights, 0);
    EXPECT_EQ(a, paint(Backdrop::lights, 5));
    // Without this, lights that never blink would also satisfy the period of five.
    EXPECT_NE(a, paint(Backdrop::lights, 1));
    // The swags sag 34 dots in their middles: 5 + 136 / 4 = 39.
    for (int x : {64, 192, 320}) EXPECT_EQ(a.pixel(x, 39), 0) << x;
    // The side wires wave about x = 12 and x = 372, their bulbs and rays within 10 dots of the wire.
    for (int y = 100; y < 288; ++y)
        for (int x = 29; x < 355; ++x) ASSERT_EQ(a.pixel(x, y), 255) << x << "," << y;
}

TEST(Backdrop, CurtainValanceDepthAndOutline) {
    const Raster r = paint(Backdrop::curtain, 0);
    EXPECT_EQ(r.pixel(12, 20), 0) << "the scallop's bottom rim, 20 deep at its centre";
    // Scallops are 24 dots wide with centres at 12, 36 and so on, so column 24 is where two of
    // them meet and the valance is shallowest.
    EXPECT_EQ(r.pixel(24, 8), 0) << "8 deep between two scallops";
    EXPECT_EQ(r.pixel(24, 9), 255);
    for (int x = 0; x < 384; ++x) ASSERT_EQ(r.pixel(x, 0), 0) << "the top edge outlined at " << x;
    // Column 0 is such a meeting point as well, and 384 = 16 · 24 makes the right edge end on one,
    // so the side outlines are only expected down to row 8.
    for (int y = 0; y <= 8; ++y) {
        EXPECT_EQ(r.pixel(0, y), 0) << "left edge " << y;
        EXPECT_EQ(r.pixel(383, y), 0) << "right edge " << y;
    }
}

TEST(Backdrop, SunburstClearDiscAndTurningRays) {
    const Raster r = paint(Backdrop::sunburst, 0);
    // The centre lies at row 120.96, not on a whole pixel, so distances are compared in doubles.
    const double cx = 192, cy = 0.42 * 288;
    int outside = 0;
    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 384; ++x) {
            const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // 900 is 30 squared: the disc must be entirely white. In the ring from 30 to 34 black
            // pixels are only counted, since the white sectors reach it too.
            if (d2 < 900) {
                ASSERT_EQ(r.pixel(x, y), 255) << x << "," << y;
            } else if (d2 < 34 * 34) {
                outside += r.pixel(x, y) == 0;
            }
        }
    // The ring holds about 800 pixels, so this asks only that the rays do not begin further out.
    EXPECT_GT(outside, 20) << "ray edges start right at the disc";
    // Straight up the rays' edge at −90° + 0 lies between sectors; a turn of 4.5° moves it off the column.
    EXPECT_NE(paint(Backdrop::sunburst, 1), r);
}

} // namespace
