/*
 * Pins down how a sheet becomes a paper plane: where the nose goes, how creases cut the sheet into
 * facets, how each facet stands at time t, and in what order facets are drawn. Building a plane
 * fixes its creases and facets; transforms(t) then gives one matrix per facet, and seen(view, t,
 * eye) gives a draw list that points back into facets() by index. Folding comes in three stretches
 * with rests between them, and flats keeps each facet's matrix for the start and the two rests.
 * Several tests loop over one shared table of sheets, so their bounds must hold for square,
 * slender and wide paper alike.
 */
#include "PrintRendering/PaperModels/PaperPlane.h"
#include "WordSources.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillop;
using quillop::test::heads;
using quillop::test::ScriptedWords;
using quillop::test::tails;
using Nose = PaperPlane::Nose;

namespace {

struct Sheet {
    double width;
    double height;
    Nose nose;
};
// Noses follow the rule the constructor uses by itself: down when the sheet is at least as tall as
// wide, left or right when it is wider. 120 by 1400 and 1200 by 90 are the slender extremes.
const Sheet sheets[] = {
    {200, 200, Nose::down}, {384, 900, Nose::down},  {120, 1400, Nose::down},
    {500, 300, Nose::left}, {500, 300, Nose::right}, {1200, 90, Nose::right},
};

TEST(PaperPlaneTest, NoseIsDownForTallSheetsAndOneCoinForWideOnes) {
    // An empty script has no word to give, so these three planes must settle the nose without a
    // draw.
    ScriptedWords none({});
    EXPECT_EQ(PaperPlane(200, 200, std::nullopt, none).nose(), Nose::down);
    EXPECT_EQ(PaperPlane(200, 300, std::nullopt, none).nose(), Nose::down);
    EXPECT_EQ(PaperPlane(300, 200, Nose::right, none).nose(), Nose::right);
    EXPECT_EQ(none.used(), 0u);

    // Two planes must use exactly two words; a second draw in either would show in used().
    ScriptedWords words({heads, tails});
    EXPECT_EQ(PaperPlane(300, 200, std::nullopt, words).nose(), Nose::left);
    EXPECT_EQ(PaperPlane(300, 200, std::nullopt, words).nose(), Nose::right);
    EXPECT_EQ(words.used(), 2u);

    // Headings are radians with y pointing up. A given nose is kept even on a square sheet, which
    // would otherwise get down.
    EXPECT_EQ(PaperPlane(1, 1, Nose::down).noseHeading(), -M_PI / 2);
    EXPECT_EQ(PaperPlane(1, 1, Nose::left).noseHeading(), M_PI);
    EXPECT_EQ(PaperPlane(1, 1, Nose::right).noseHeading(), 0);
}

TEST(PaperPlaneTest, FacetsPartitionTheSheetWithOneFlagPerCreaseAndThreeFlats) {
    for (const Sheet& s : sheets) {
        const PaperPlane plane(s.width, s.height, s.nose);
        EXPECT_EQ(plane.creases().size(), 8u);
        // Each pair is a half-open range of crease indices: the first fold uses creases 0 and 1,
        // the second 2 and 3, the third 4 to 7. The ranges meet, so no crease is skipped or folded
        // twice.
        EXPECT_EQ(plane.creasesOfFold(), (std::vector<std::pair<int, int>>{{0, 2}, {2, 4}, {4, 8}}));
        ASSERT_GT(plane.facets().size(), 8u);
        double total = 0;
        for (const PaperPlane::Facet& facet : plane.facets()) {
            EXPECT_EQ(facet.turns.size(), 8u);
            EXPECT_EQ(facet.flats.size(), 3u);
            EXPECT_EQ(facet.flats[0], Matrix4::identity());
            // A positive area means the corners run counter-clockwise, and the floor of 0.001 also
            // rejects slivers where creases nearly meet.
            const double a = signedArea(facet.corners);
            EXPECT_GT(a, 0.001);
            total += a;
            for (Vec2 c : facet.corners) {
                EXPECT_GE(c.x, -1e-9);
                EXPECT_LE(c.x, s.width + 1e-9);
                EXPECT_GE(c.y, -1e-9);
                EXPECT_LE(c.y, s.height + 1e-9);
            }
            // Edges only ever lie on the sheet's left and right sides.
            for (const PaperPlane::Edge& edge : facet.edges) {
                const bool left = edge.from.x == 0 || std::abs(edge.from.x) < 1e-6;
                const bool right = std::abs(edge.from.x - s.width) < 1e-6;
                EXPECT_TRUE(left || right);
                // Equal x at both ends keeps an edge on one side of the sheet; it cannot cut
                // across.
                EXPECT_NEAR(edge.to.x, edge.from.x, 1e-6);
            }
        }
        // A gap between facets would lower the total and an overlap would raise it. The tolerance
        // grows with the area: 0.04 for the 200 by 200 sheet.
        EXPECT_NEAR(total, s.width * s.height, 1e-6 * s.width * s.height) << s.width << " × " << s.height;
    }
}

TEST(PaperPlaneTest, EdgesRunTheFullLengthOfBothSides) {
    for (const Sheet& s : sheets) {
        const PaperPlane plane(s.width, s.height, s.nose);
        // A facet carries just its own pieces of a side, so the pieces are added up; a missing or
        // doubled piece would change the sum.
        double left = 0;
        double right = 0;
        for (const PaperPlane::Facet& facet : plane.facets())
            for (const PaperPlane::Edge& edge : facet.edges)
                (edge.from.x < s.width / 2 ? left : right) += length(edge.to - edge.from);
        EXPECT_NEAR(left, s.height, 1e-6);
        EXPECT_NEAR(right, s.height, 1e-6);
    }
}

TEST(PaperPlaneTest, CreasesComeFromTheirPlans) {
    const PaperPlane plane(200, 300, Nose::down);
    const PaperPlane::Crease& corner = plane.creases()[0];
    // The line from (0, 100) to (100, 0), the bottom-left corner moving, on top of the flat sheet.
    EXPECT_NEAR(corner.normal.x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(corner.normal.y, -std::sqrt(0.5), 1e-12);
    // The offset is the normal dotted with a point on the line: (0, 100) and (100, 0) both give
    // -70.7. The corner (0, 0) gives 0, which is larger, so the normal points to the side that
    // moves.
    EXPECT_NEAR(corner.offset, -100 * std::sqrt(0.5), 1e-9);
    EXPECT_EQ(corner.axis, (Vec3{corner.normal.y, -corner.normal.x, 0}));
    // The hinge lies at half a layer: a half turn about z = 0.01 carries paper from z = 0 to 0.02.
    EXPECT_EQ(corner.point, (Vec3{0, 100, 0.01}));
    EXPECT_EQ(corner.angle, M_PI);
    // The wings fold down from beneath the stack, the halves up from above it.
    EXPECT_EQ(plane.creases()[4].angle, -1.3439035240356338);
    EXPECT_LT(plane.creases()[4].point.z, 0);
    EXPECT_EQ(plane.creases()[6].angle, 1.4835298641951802);
    EXPECT_GT(plane.creases()[6].point.z, 0.02);
}

TEST(PaperPlaneTest, FoldTimetableHoldsStillBetweenFolds) {
    for (const Sheet& s : sheets) {
        const PaperPlane plane(s.width, s.height, s.nose);
        // Collects rest k in facet order, the same order transforms uses, so whole poses compare
        // with ==.
        const auto flats = [&](std::size_t k) {
            std::vector<Matrix4> all;
            for (const PaperPlane::Facet& facet : plane.facets()) all.push_back(facet.flats[k]);
            return all;
        };
        for (double t : {-1.0, 0.0}) EXPECT_EQ(plane.transforms(t), flats(0));
        for (double t : {0.38, 0.44, 0.4999}) EXPECT_EQ(plane.transforms(t), flats(1)) << t;
        for (double t : {0.88, 0.95, 0.9999}) EXPECT_EQ(plane.transforms(t), flats(2)) << t;
        // The third fold has no entry in flats, so its end is checked against the pose at 1.5,
        // which must then hold.
        for (double t : {1.5, 2.0, 60.0}) EXPECT_EQ(plane.transforms(t), plane.transforms(1.5));
        // These two would fail for a plane that never moves: 0.2 falls within the first fold and
        // 1.2 within the third.
        EXPECT_NE(plane.transforms(0.2), flats(0));
        EXPECT_NE(plane.transforms(1.2), plane.transforms(1.5));
    }
}

TEST(PaperPlaneTest, FlatFoldsStackEachLayerOneHundredthAbove) {
    const PaperPlane plane(200, 300, Nose::down);
    for (const PaperPlane::Facet& facet : plane.facets())
        for (std::size_t k = 1; k < 3; ++k) {
            const Matrix4& flat = facet.flats[k];
            // This entry is 1 for paper face up and -1 for paper turned over; a tilted facet gives
            // something between.
            EXPECT_NEAR(std::abs(flat(2, 2)), 1, 1e-12); // still flat
            const double z = flat.origin().z;
            EXPECT_NEAR(z * 50, std::round(z * 50), 1e-9); // a whole number of layers of 0.02
            EXPECT_GE(z, 0);
        }
}

TEST(PaperPlaneTest, LengthRunsAlongTheNose) {
    for (const Sheet& s : sheets) {
        const PaperPlane plane(s.width, s.height, s.nose);
        // For the 500 by 300 sheet with its nose left, the length must lie between 500 and 550.
        const double along = s.nose == Nose::down ? s.height : s.width;
        // Nose tip and tail stay where they were; only the wings' slanted hinges swing paper a little past them.
        EXPECT_GE(plane.length(), along - 1e-9) << s.width << " × " << s.height;
        EXPECT_LE(plane.length(), along * 1.1) << s.width << " × " << s.height;
        // The finished plane is symmetric about its centre line.
        EXPECT_NEAR(s.nose == Nose::down ? plane.middle().x : plane.middle().y,
                    s.nose == Nose::down ? s.width / 2 : s.height / 2, 1e-6);
    }
}

TEST(PaperPlaneTest, SeenDrawsStacksFromTheFarSideToTheNearSide) {
    const PaperPlane plane(200, 300, Nose::down);
    // After the corner fold: the corners lie flipped 0.02 above the sheet, all in one plane of paper.
    const auto fromFront = plane.seen(Matrix4::identity(), 0.44, {0, 0, 1000});
    ASSERT_EQ(fromFront.size(), plane.facets().size());
    bool sawFlap = false;
    for (const PaperPlane::Seen& s : fromFront) {
        const bool flap =
            plane.facets()[std::size_t(s.index)].turns[0] || plane.facets()[std::size_t(s.index)].turns[1];
        if (sawFlap) {
            EXPECT_TRUE(flap) << "a sheet under a flap is drawn after it";
        }
        sawFlap = sawFlap || flap;
        EXPECT_EQ(s.front, !flap);
        EXPECT_NEAR(s.normal.z, 1, 1e-12); // towards the eye either way
    }
    // Without a flap in the list the order check in the loop would never have run.
    EXPECT_TRUE(sawFlap);

    // From behind, the flaps are far and drawn first; the sheet shows its back.
    const auto fromBehind = plane.seen(Matrix4::identity(), 0.44, {0, 0, -1000});
    bool sawSheet = false;
    for (const PaperPlane::Seen& s : fromBehind) {
        const bool flap =
            plane.facets()[std::size_t(s.index)].turns[0] || plane.facets()[std::size_t(s.index)].turns[1];
        if (sawSheet) {
            EXPECT_FALSE(flap);
        }
        sawSheet = sawSheet || !flap;
        EXPECT_EQ(s.front, flap);
        EXPECT_NEAR(s.normal.z, -1, 1e-12);
    }
}

TEST(PaperPlaneTest, SeenOrdersPlanesOfPaperByDepth) {
    const PaperPlane plane(200, 300, Nose::down);
    // The translation acts first and brings the plane's middle to the origin, so the turn about y
    // happens around the plane itself.
    const Matrix4 view = Matrix4::rotation({0, 1, 0}, 0.7) * Matrix4::translation(-plane.middle());
    const auto seen = plane.seen(view, 1.5, {0, 0, 1000});
    std::vector<bool> listed(plane.facets().size());
    for (const PaperPlane::Seen& s : seen) {
        ASSERT_FALSE(listed[std::size_t(s.index)]);
        listed[std::size_t(s.index)] = true;
        // The view is already multiplied in, after the fold, so a caller must not apply it again.
        EXPECT_EQ(s.transform, view * plane.transforms(1.5)[std::size_t(s.index)]);
        EXPECT_NEAR(length(s.normal), 1, 1e-12);
    }
    // Some facets face away in the finished plane seen from the side.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const PaperPlane::Seen& s) { return !s.front; }));
}

TEST(PaperPlaneTest, SignedAreaIsPositiveCounterClockwise) {
    const std::vector<Vec2> square{{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    EXPECT_EQ(signedArea(square), 8);
    EXPECT_EQ(signedArea({square.rbegin(), square.rend()}), -8);
    EXPECT_EQ(signedArea({{0, 0}, {1, 1}}), 0);
}

TEST(PaperPlaneTest, CentroidIsTheMeanOfTheCorners) {
    // A facet without corners gives the zero point instead of dividing by a count of zero.
    EXPECT_EQ(centroid(PaperPlane::Facet{}), (Vec2{}));
    EXPECT_EQ(centroid(PaperPlane::Facet{{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {}, {}, {}}), (Vec2{2, 1}));
}

TEST(PaperPlaneDeathTest, SheetMustHaveASize) {
    EXPECT_DEATH(PaperPlane(0, 10, Nose::down), "positive size");
    EXPECT_DEATH(PaperPlane(10, -1, Nose::down), "positive size");
}

} // namespace
