/*
 * Pins where, how and in what order hats are drawn on faces, by painting them on a uniform grey
 * picture and looking at which pixels changed. withHat draws the faces in the order given through
 * Hat::draw, while Hat::drawAll, which is checked against it, sorts them from left to right and
 * picks hats from a list. changedBounds reduces a result to a box, so that expected positions can
 * be worked out by hand from the distance between the eyes. The digests near the end catch changes
 * that those few hand-computed points miss.
 */
#include "BoothTesting.h"
#include "PrintRendering/Photobooth/Hat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillop;
using quillop::test::digest;
using quillop::test::levelFace;

namespace {

constexpr int W = 384, H = 288;

// A mid-grey picture, so that both black and white strokes of a hat show.
Raster grey() {
    // The value 128 doubles as the mark for "untouched": changedBounds and the pixel checks below
    // compare against it, so the two must change together.
    return Raster(W, H, std::vector<std::uint8_t>(std::size_t(W * H), 128));
}

// The picture is taken by value and the default argument is evaluated anew for each call, so hats
// never pile up between calls. Faces are drawn in the order given, without the sorting that
// drawAll does.
Raster withHat(Hat hat, const std::vector<BoothFace>& faces, Raster picture = grey()) {
    for (const BoothFace& face : faces) Hat::draw(hat, face, picture.pixels(), W, H);
    return picture;
}

// The changed pixels' bounds: left, top, right, bottom (inclusive); all -1 when nothing changed.
std::array<int, 4> changedBounds(const Raster& r) {
    std::array<int, 4> b{-1, -1, -1, -1};
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            if (r.pixel(x, y) == 128) continue;
            // The first changed pixel sets all four bounds; without this step the -1 of the left
            // and top bounds would win every later min.
            if (b[0] < 0) b = {x, y, x, y};
            b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
        }
    return b;
}

TEST(Hat, RawValuesTitlesAndTheMixList) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected{
        {"none", "None"},   {"santa", "Santa hat"}, {"party", "Party hat"}, {"reindeer", "Reindeer"},
        {"crown", "Crown"}, {"top", "Top hat"},     {"elf", "Elf hat"},     {"mix", "A mix"}};
    // The index ties the table to the order of allCases, so moving a hat in that list fails here
    // even if its names stay the same.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Hat hat = Hat::allCases[i];
        EXPECT_EQ(hat.rawValue(), expected[i].first);
        EXPECT_EQ(hat.title(), expected[i].second);
        EXPECT_EQ(Hat::fromRaw(expected[i].first), hat);
    }
    // Raw values are matched with their case: "santa" is found, "Santa" is not.
    EXPECT_FALSE(Hat::fromRaw("Santa"));
    EXPECT_EQ(Hat::mixList(),
              (std::vector<Hat>{Hat::santa, Hat::party, Hat::reindeer, Hat::crown, Hat::top, Hat::elf}));
    // Neither case has a drawing of its own: none draws nothing, and mix has to be resolved to a
    // real hat by forFace first.
    EXPECT_TRUE(Hat::parts(0, 0, true, Hat::none).empty());
    EXPECT_TRUE(Hat::parts(0, 0, true, Hat::mix).empty());
    EXPECT_EQ(Hat::parts(0, 0, true, Hat::reindeer).size(), 1u) << "antlers only";
    EXPECT_EQ(Hat::parts(0, 0, false, Hat::reindeer).size(), 3u) << "antlers, nose and shine";
    EXPECT_EQ(Hat::parts(0, 0, true, Hat::crown).size(), 10u) << "crown, band, five and three jewels";
}

// The entry picked is (face + 2 × variant) mod the list's size. With the six default hats, variant
// 1 starts at entry 2, the reindeer, and goes on with the crown and the top hat.
TEST(Hat, ForFaceCyclesTheListTwoStepsAVariant) {
    const auto& list = Hat::mixList();
    const Hat v0[] = {Hat::santa, Hat::party, Hat::reindeer};
    const Hat v1[] = {Hat::reindeer, Hat::crown, Hat::top};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Hat::forFace(i, 0, list, Hat::mix), v0[i]);
        EXPECT_EQ(Hat::forFace(i, 1, list, Hat::mix), v1[i]);
    }
    EXPECT_EQ(Hat::forFace(5, 3, list, Hat::mix), Hat::elf) << "(5 + 6) mod 6";
    // Doubling the largest int would overflow an int, so the sum has to be made in std::size_t.
    // With 64 bits it is 2 + 4294967294 = 4294967296, which leaves 4 when divided by 6: the top
    // hat.
    EXPECT_EQ(Hat::forFace(2, std::numeric_limits<int>::max(), list, Hat::mix),
              list[(2 + 2 * std::size_t(std::numeric_limits<int>::max())) % 6])
        << "no overflow";
    EXPECT_EQ(Hat::forFace(7, 9, {}, Hat::crown), Hat::crown) << "a plain hat needs no list";
    const std::vector<Hat> one{Hat::elf};
    // With one entry every index comes down to 0: (3 + 4) mod 1.
    EXPECT_EQ(Hat::forFace(3, 2, one, Hat::mix), Hat::elf);
}

// EXPECT_DEATH runs its statement in a child process and matches the text against what that
// process writes to stderr, so rewording an assertion message breaks these checks.
TEST(HatDeathTest, MixWithoutAListOrWithANegativeVariantIsRefused) {
    EXPECT_DEATH(Hat::forFace(0, 0, {}, Hat::mix), "a hat to choose from");
    EXPECT_DEATH(Hat::forFace(0, -1, Hat::mixList(), Hat::mix), "never negative");
    Raster picture = grey();
    // The span holds 100 bytes where 384 × 288 = 110592 are needed, so draw has to stop before it
    // writes past the end.
    EXPECT_DEATH(Hat::draw(Hat::santa, levelFace(192, 150, 40), std::span(picture.pixels()).first(100), W, H),
                 "width x height");
}

TEST(Hat, ShuffledMix) {
    // Five draws settle six hats, from the last entry down, each swapping entry a with entry
    // floor(draw × (a + 1)). 0.1 × 6 swaps entries 5 and 0, 0.5 × 5 swaps 4 and 2, 0.9 × 4 leaves
    // 3 in place, 0.0 swaps 2 and 0, and 0.7 × 2 leaves 1 in place.
    std::vector<double> draws{0.1, 0.5, 0.9, 0.0, 0.7};
    std::size_t next = 0;
    const auto shuffled = Hat::shuffledMix([&] { return draws[next++]; });
    EXPECT_EQ(next, 5u);
    EXPECT_EQ(shuffled, (std::vector<Hat>{Hat::top, Hat::party, Hat::elf, Hat::crown, Hat::reindeer, Hat::santa}));
    // A draw of exactly 1 would give index 6 in a list of six, so the range excludes it.
    EXPECT_DEATH(Hat::shuffledMix([] { return 1.0; }), "from 0 up to 1");
}

TEST(BoothFace, SortedLeftToRightKeepsTiesAndPutsNonsenseLast) {
    const BoothFace a = levelFace(100, 50, 20), b = levelFace(50, 80, 20), c = levelFace(100, 90, 20);
    const BoothFace bad{{BoothPoint{NAN, 0}, BoothPoint{10, 0}}, std::nullopt};
    // Faces a and c share the middle x = 100. Their order in the result follows the input, not
    // their heights, which is why the next check, with c given first, expects c before a.
    EXPECT_EQ(BoothFace::sortedLeftToRight({a, b, c}), (std::vector<BoothFace>{b, a, c}));
    EXPECT_EQ(BoothFace::sortedLeftToRight({c, a, b}), (std::vector<BoothFace>{b, c, a}));
    // A NaN coordinate compares false with everything, which would break the ordering a sort
    // relies on, so such faces have to be set apart from the comparison.
    const auto sorted = BoothFace::sortedLeftToRight({bad, c, a, bad, b});
    ASSERT_EQ(sorted.size(), 5u);
    // Only the placeable faces are compared by value. NaN is not equal to itself, so the two bad
    // faces are recognised by isPlaceable instead.
    EXPECT_EQ((std::vector<BoothFace>(sorted.begin(), sorted.begin() + 3)), (std::vector<BoothFace>{b, c, a}));
    EXPECT_FALSE(sorted[3].isPlaceable());
    EXPECT_FALSE(sorted[4].isPlaceable());
}

TEST(Hat, PlacedFromTheEyes) {
    // Eyes 40 apart: S = 108 and the origin 30 dots above the eyes' middle.
    const BoothFace face = levelFace(192, 150, 40);
    // The top hat's crown reaches y = 0.7: 120 − 75.6, so row 45 is its first.
    const auto top = changedBounds(withHat(Hat::top, {face}));
    // The top edge lies at 44.4, so row 44 is still outside the hat and row 45 is inside.
    EXPECT_EQ(top[1], 45);
    // The santa brim's round left end reaches 0.53 × 108 ≈ 57 dots left of the middle, on row 112.
    const Raster santa = withHat(Hat::santa, {face});
    // Scans row 112 from the left and stops at the first changed dot. The brim's end is at 192 −
    // 57.24 = 134.76, so dot 135 is the first one inside.
    int left = -1;
    for (int x = 0; x < W && left < 0; ++x)
        if (santa.pixel(x, 112) != 128) left = x;
    EXPECT_EQ(left, 135);
    // The same value for the whole hat shows that no other row reaches further left than the brim.
    EXPECT_EQ(changedBounds(santa)[0], 135);
    // Eyes given right eye first give the same hat.
    for (Hat hat : Hat::mixList()) {
        BoothFace swapped = face;
        // Only the eyes' order changes, not their places. A direction taken from first eye to
        // second would turn the hat upside down here.
        std::swap(swapped.eyes[0], swapped.eyes[1]);
        EXPECT_EQ(withHat(hat, {swapped}), withHat(hat, {face})) << hat.rawValue();
    }
}

TEST(Hat, TiltedAndUpsideDownFaces) {
    // Tilted up to the right: the hat leans to the left, above the eye line.
    const BoothFace tilted{{BoothPoint{172, 160}, BoothPoint{208, 142}}, BoothPoint{194, 168}};
    // The eyes' middle is (190, 151), the point that both expectations below measure from.
    const Raster leaning = withHat(Hat::top, {tilted});
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (leaning.pixel(x, y) != 128) sx += x, sy += y, ++n;
    // Guards the divisions below: without a changed pixel the averages would be NaN.
    ASSERT_GT(n, 0);
    EXPECT_LT(sx / n, 190 - 10) << "the crown leans left";
    EXPECT_LT(sy / n, 151 - 30);

    // Upside down (the nose above the eyes): the hat still goes toward the top of the picture, on the chin.
    const BoothFace upsideDown{{BoothPoint{212, 150}, BoothPoint{172, 150}}, BoothPoint{192, 132}};
    for (Hat hat : Hat::mixList()) {
        const Raster r = withHat(hat, {upsideDown});
        // The eyes are on row 150, and one row below it is tolerated. The reindeer's nose is drawn
        // at row 132, so it stays within the limit too.
        EXPECT_LE(changedBounds(r)[3], 150 + 1) << hat.rawValue();
    }
}

TEST(Hat, ReindeerNoseAndShine) {
    const BoothFace face = levelFace(192, 150, 40);
    // levelFace puts the nose 0.45 × 40 = 18 dots below the eyes; the fixed pixels checked below
    // depend on that point.
    ASSERT_EQ(face.nose, (BoothPoint{192, 168}));
    const Raster r = withHat(Hat::reindeer, {face});
    EXPECT_EQ(r.pixel(192, 168), 0) << "the black nose at the nose point";
    // The shine: 0.025 × 108 = 2.7 dots left and up of the nose, radius 1.9: white inside its outline.
    EXPECT_EQ(r.pixel(189, 165), 255);
    // The mirror image of the shine's place, 3 dots right and down of the nose point: still inside
    // the nose, but without a shine.
    EXPECT_EQ(r.pixel(195, 171), 0);
    BoothFace noseless = face;
    noseless.nose.reset();
    const Raster antlers = withHat(Hat::reindeer, {noseless});
    EXPECT_EQ(antlers.pixel(192, 168), 128) << "no nose without one";
    // With the nose and shine gone, the lowest changed row has to be above the eyes at 150.
    EXPECT_LT(changedBounds(antlers)[3], 150) << "antlers only, all above the eyes";
}

TEST(Hat, ClippedAtThePictureEdgeWithABlackOutline) {
    // A top hat on a face near the top edge reaches out of the picture: its part on row 0 is outline.
    const Raster r = withHat(Hat::top, {levelFace(192, 40, 40)});
    // The origin is at row 10 and the crown's top at 10 − 75.6 = −65.6, so the hat really goes on
    // above the picture. Row 0 is black all the same: the outline closes the shape where the
    // picture cuts it.
    for (int x = 192 - 28; x <= 192 + 28; ++x) ASSERT_EQ(r.pixel(x, 0), 0) << x;
    EXPECT_EQ(r.pixel(192, 1), 255) << "the white band inside";
    // Entirely outside: nothing happens.
    EXPECT_EQ(withHat(Hat::top, {levelFace(192, -300, 40)}), grey());
    EXPECT_EQ(withHat(Hat::top, {levelFace(900, 150, 40)}), grey());
}

TEST(Hat, FacesThatCannotTakeAHat) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each entry fails in its own way. Opposite infinities have a NaN as their middle, squaring
    // 1e300 overflows a double, and the nonsense nose makes the face unusable even for hats that
    // draw no nose.
    const std::vector<BoothFace> faces{
        levelFace(192, 150, 1.9),                                              // eyes under 2 dots apart
        {{BoothPoint{192, 150}, BoothPoint{192, 150}}, std::nullopt},          // one point
        {{BoothPoint{nan, 150}, BoothPoint{212, 150}}, std::nullopt},          // not a number
        {{BoothPoint{172, 150}, BoothPoint{inf, 150}}, std::nullopt},          // infinite
        {{BoothPoint{-inf, 150}, BoothPoint{inf, 150}}, std::nullopt},         // both
        {{BoothPoint{172, 150}, BoothPoint{212, 150}}, BoothPoint{nan, 0}},    // a nonsense nose
        {{BoothPoint{1e300, 1e300}, BoothPoint{-1e300, 1e300}}, std::nullopt}, // absurdly large
        {{BoothPoint{172, 150}, BoothPoint{2e6, 150}}, std::nullopt},          // beyond any picture
    };
    for (Hat hat : Hat::mixList())
        for (const BoothFace& face : faces) EXPECT_EQ(withHat(hat, {face}), grey()) << hat.rawValue();
    // In a shot the other faces keep their hats, and their places in the mix.
    Raster alone = grey(), mixed = grey();
    const BoothFace good = levelFace(192, 150, 40), other = levelFace(300, 150, 40);
    Hat::drawAll(Hat::mix, {good, other}, alone.pixels(), W, H, 1, Hat::mixList());
    // The eyes of faces[6] have their middle at x = 0, so if it counted it would be leftmost, take
    // the reindeer and shift the others. It is skipped instead: `good` gets entry 2 and `other`
    // entry 3, as they do alone.
    Hat::drawAll(Hat::mix, {faces[2], other, faces[6], good, faces[3]}, mixed.pixels(), W, H, 1, Hat::mixList());
    EXPECT_EQ(mixed, alone);
}

TEST(Hat, LaterFacesCoverEarlierOnes) {
    const BoothFace left = levelFace(170, 150, 40), right = levelFace(215, 150, 40);
    Raster all = grey();
    Hat::drawAll(Hat::santa, {right, left}, all.pixels(), W, H, 0, Hat::mixList());
    EXPECT_EQ(all, withHat(Hat::santa, {left, right})) << "the face further right is drawn last";
    // Proves that the two hats overlap; without an overlap the check above would hold for either
    // order.
    EXPECT_NE(all, withHat(Hat::santa, {right, left}));
    Raster none = grey();
    Hat::drawAll(Hat::none, {left, right}, none.pixels(), W, H, 0, Hat::mixList());
    EXPECT_EQ(none, grey());
}

// Reviewed once as pictures: each hat on a level, a tilted and an upside-down face.
TEST(Hat, ExactPicturesOnFixedFaces) {
    const std::vector<BoothFace> faces{
        levelFace(70, 200, 44),
        {{BoothPoint{170, 190}, BoothPoint{214, 172}}, BoothPoint{196, 200}},
        {{BoothPoint{334, 200}, BoothPoint{294, 206}}, BoothPoint{315, 184}},
    };
    // Each digest covers the size and all pixels of one picture with three faces, so a single
    // changed dot fails it. A failure names the hat but not the place, which is what the preview
    // is for.
    const std::pair<Hat, const char*> cases[] = {
        {Hat::santa, "ceb1c37f8dbf9cfc8665e10a7b982c08e9803db51a9ceed847bfe77327cab45a"},
        {Hat::party, "430cca04ee07e878033dd6bfe630a3782b98e09633b2744ee84f1c87adab948f"},
        {Hat::reindeer, "3a4a1c1338b6291304c2d5359342e6a99e4fe1bfd02f74298ed840e8d1045100"},
        {Hat::crown, "2ae8245c33af6aad4d863ed6ae8c7e0384a18710942dfe93002302add0c3cc74"},
        {Hat::top, "f3c513e9c11278e606154c9368b1adcceb3eb1f68d1ded22ee8fe489e0c7d6d3"},
        {Hat::elf, "7be6716c00b247770bd5c02eaf411bbb25ccc7ae0d101f0a395d4a01e3823d87"},
    };
    // Setting the variable is enough, whatever its value; even "0" turns the previews on.
    const bool preview = std::getenv("QUILLOP_PHOTOBOOTH_PREVIEW") != nullptr;
    for (auto [hat, expected] : cases) {
        const Raster r = withHat(hat, faces);
        if (preview)
            test::savePng(r, QStringLiteral("/tmp/hat-%1.png")
                                 .arg(QString::fromUtf8(hat.rawValue().data(), qsizetype(hat.rawValue().size()))));
        EXPECT_EQ(digest(r), expected) << hat.rawValue();
    }
}

} // namespace
