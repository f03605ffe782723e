/*
 * Follows captured glyphs from JSON to finished pictures: decoding into one map per typeface,
 * placing rows in a fixed cell, measuring and cutting glyphs out of it, and sharing strikes
 * through a cache. Cases that need a cache build a local Strikes, so an install in one leaves the
 * others alone. Install has to come before the lookups that depend on its glyphs, because it drops
 * the strikes made earlier. Strikes are compared as pointers, which checks that the same object is
 * handed out again and not merely an equal one.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/GlyphCapture.h"
#include "Paint/StrikeFixture.h"
#include "Paint/Strikes.h"

#include <gtest/gtest.h>

using namespace quillop;
using quillop::test::fixturePath;
using quillop::test::fixtureStrikes;
using quillop::test::picture;

namespace {

// A decoded value where an error was expected records a failure and yields a default error, so the
// caller's own checks still run instead of std::get throwing.
DecodingError errorOf(const Decoded<std::map<FontName, CapturedGlyphs>>& decoded) {
    EXPECT_TRUE(std::holds_alternative<DecodingError>(decoded));
    return std::holds_alternative<DecodingError>(decoded) ? std::get<DecodingError>(decoded) : DecodingError{};
}

std::string row(const Bitmap& b, std::int64_t y) {
    std::string out;
    for (std::int64_t x = 0; x < b.width(); ++x) out += b.dot(x, y) ? '#' : '.';
    return out;
}

} // namespace

TEST(StrikesFile, ReadsTheTwoCapturedTypefaces) {
    const auto strikes = fixtureStrikes();
    ASSERT_EQ(strikes.size(), 2u); // "Monaco" is ignored
    const CapturedGlyphs& chicago = strikes.at(FontName::chicago);
    // The fields are advance, x, y and rows. With y 28 the four rows fill cell rows 28 to 31, so
    // the letter stands directly on the baseline at 32.
    EXPECT_EQ(chicago.at("A"), (CapturedGlyph{4, 4, 28, {".#.", "#.#", "###", "#.#"}}));
    EXPECT_EQ(chicago.at(" ").rows.size(), 0u);
    EXPECT_EQ(strikes.at(FontName::geneva).size(), 3u);
}

TEST(StrikesFile, FailuresSayWhatIsWrong) {
    using K = DecodingError::Kind;
    EXPECT_EQ(errorOf(loadStrikes(fixturePath("no-such-strikes.json"))).kind, K::unreadable);
    EXPECT_EQ(errorOf(strikesFromJson("{\"strikes\":")).kind, K::dataCorrupted);
    EXPECT_EQ(errorOf(strikesFromJson("{}")).kind, K::keyNotFound);

    // A missing typeface counts as corrupt data and has an empty path, whereas a missing field
    // inside a glyph is a missing key with the path to that glyph.
    const DecodingError noChicago = errorOf(strikesFromJson(R"({"strikes":{"Geneva":{}}})"));
    EXPECT_EQ(noChicago.kind, K::dataCorrupted);
    EXPECT_EQ(noChicago.description, "No Chicago in the strikes");
    EXPECT_TRUE(noChicago.codingPath.empty());
    EXPECT_EQ(errorOf(strikesFromJson(R"({"strikes":{"Chicago":{}}})")).description, "No Geneva in the strikes");

    const DecodingError noRows =
        errorOf(strikesFromJson(R"({"strikes":{"Chicago":{"A":{"advance":1,"x":0,"y":0}},"Geneva":{}}})"));
    EXPECT_EQ(noRows.kind, K::keyNotFound);
    EXPECT_EQ(noRows.codingPath, (CodingPath{"strikes", "Chicago", "A"}));
    const DecodingError badRow = errorOf(
        strikesFromJson(R"({"strikes":{"Chicago":{},"Geneva":{"A":{"advance":1,"x":0,"y":0,"rows":["#",7]}}}})"));
    // The number 7 follows a valid string, so the path ends in its zero-based index, written as
    // text.
    EXPECT_EQ(badRow.kind, K::typeMismatch);
    EXPECT_EQ(badRow.codingPath, (CodingPath{"strikes", "Geneva", "A", "rows", "1"}));
}

TEST(CapturedStrikes, RowsArePlacedInTheCellAndClipped) {
    const CapturedGlyphs glyphs{
        {"a", {5, 4, 23, {"xy##", "#"}}},
        // Reaches out of the cell on the left, the right and the bottom.
        {"b", {3, -2, 46, {"####", "", std::string(70, '#'), "#"}}},
        {"ab", {9, 0, 0, {"#"}}},
    };
    // Only '#' sets a dot, yet other characters still take up a column: "xy##" at x 4 leaves
    // columns 4 and 5 clear and inks 6 and 7.
    const Strike::Draw draw = capturedDraw(FontName::chicago, glyphs, std::nullopt);
    const DrawnCharacter a = draw(U'a');
    EXPECT_EQ(a.advance, 5);
    EXPECT_EQ(a.dots.width(), 64);
    EXPECT_EQ(a.dots.height(), 48);
    EXPECT_EQ(row(a.dots, 23), "......##" + std::string(56, '.'));
    EXPECT_EQ(row(a.dots, 24), "....#" + std::string(59, '.'));

    const DrawnCharacter b = draw(U'b');
    // From x -2 the four dots would cover columns -2 to 1, so just 0 and 1 remain. The empty
    // string still uses up row 47, which pushes the 70-dot row to 48, below the cell. The ink
    // bounds exclude their right and bottom edges, hence 2 and 47.
    EXPECT_EQ(row(b.dots, 46), "##" + std::string(62, '.'));
    EXPECT_EQ(row(b.dots, 47), std::string(64, '.'));
    EXPECT_EQ(b.dots.inkBounds(), (Rect{0, 46, 2, 47}));

    // A key of two characters is dropped; a character without a glyph and without a fallback is blank and
    // half the base size wide.
    const DrawnCharacter missing = draw(U'z');
    EXPECT_TRUE(missing.dots.isBlank());
    EXPECT_EQ(missing.advance, 6);
    // Half of Geneva's base size 9 is 4.5, which rounds up to 5.
    EXPECT_EQ(capturedDraw(FontName::geneva, {}, std::nullopt)(U'a').advance, 5);
}

TEST(CapturedStrikes, MeasuredOverTheSampleTextAndCutIntoGlyphs) {
    Strikes strikes;
    strikes.install(fixtureStrikes(), std::nullopt);
    // Chicago is drawn at its base size 12, and the caller gets the factor to enlarge it by: 24 /
    // 12 = 2. Sizes 12 and 24 therefore share one strike, as the pointer comparison below
    // confirms.
    const auto [chicago, scale] = strikes.strike(FontName::chicago, 24, {});
    EXPECT_EQ(scale, 2.0);
    EXPECT_EQ(chicago->ascent(), 4);  // "H"
    EXPECT_EQ(chicago->descent(), 2); // "y"
    EXPECT_EQ(chicago->leading(), 1);
    EXPECT_EQ(chicago->box(), (Box{64, 48, 4, 32}));
    EXPECT_EQ(strikes.strike(FontName::chicago, 12, {}).first, chicago);

    const Glyph a = chicago->glyph(U'A');
    EXPECT_EQ(a.advance, 4);
    // 2 × penX + advance wide, ascent + descent high, the pen origin at column 4.
    EXPECT_EQ(picture(a.ink), ".....#......\n"
                              "....#.#.....\n"
                              "....###.....\n"
                              "....#.#.....\n"
                              "............\n"
                              "............\n");
    // Advance 0 still leaves a glyph one dot wider than both pen margins.
    EXPECT_EQ(chicago->glyph(U'i').ink.width(), 9);
    EXPECT_EQ(chicago->glyph(U'i').advance, 0);

    const auto [geneva, genevaScale] = strikes.strike(FontName::geneva, 12, {});
    EXPECT_DOUBLE_EQ(genevaScale, 12.0 / 9.0);
    EXPECT_EQ(geneva->ascent(), 3);
    EXPECT_EQ(geneva->descent(), 2);

    // A strike whose sample characters draw nothing has no ascent or descent.
    const auto blank = Strike::make(FontName::anton, 1, {10, 10, 2, 7}, [](char32_t) {
        return DrawnCharacter{Bitmap(10, 10), 3};
    });
    EXPECT_EQ(blank->ascent(), 0);
    EXPECT_EQ(blank->descent(), 0);
    // A glyph is as high as ascent plus descent, so this one has no rows although its cell has 10.
    EXPECT_EQ(blank->glyph(U'x').ink.height(), 0);
}

TEST(CapturedStrikes, BeforeAnyInstallTheyDrawBlankButAdvance) {
    Strikes strikes;
    const auto [chicago, scale] = strikes.strike(FontName::chicago, 12, {});
    EXPECT_EQ(scale, 1.0);
    EXPECT_TRUE(chicago->glyph(U'A').ink.isBlank());
    EXPECT_EQ(chicago->glyph(U'A').advance, 6);
    EXPECT_EQ(strikes.strike(FontName::chicago, 12, {}).first, chicago);
}

TEST(CapturedStrikes, MissingCharactersComeFromTheFallbackFontAt16) {
    Strikes strikes;
    strikes.install(fixtureStrikes(), "DejaVu Sans");
    // Captures the character directly in a cell laid out like Chicago's, with the pen at 4 and the
    // baseline at 32, so that cropping it by hand below must give the strike's own glyph.
    const DrawnCharacter expected = captureGlyph(U'Q', "DejaVu Sans", 16, 64, 48, 4, 32);
    ASSERT_FALSE(expected.dots.isBlank());
    const auto chicago = strikes.strike(FontName::chicago, 12, {}).first;
    // The fallback also draws the sample characters the fixture lacks ("Á", "d", "g" ...), at 16 px.
    EXPECT_GT(chicago->ascent(), 4);
    const Glyph q = chicago->glyph(U'Q');
    EXPECT_EQ(q.advance, expected.advance);
    const Box& box = chicago->box();
    EXPECT_EQ(q.ink, expected.dots.cropped({0, box.baseline - chicago->ascent(), 2 * box.penX + expected.advance,
                                            box.baseline + chicago->descent()}));
}

TEST(Strikes, InstallReplacesEverything) {
    Strikes strikes;
    strikes.install(fixtureStrikes(), "DejaVu Sans");
    const auto [anton, scale] = strikes.strike(FontName::anton, 20, {});
    EXPECT_EQ(scale, 1.0);
    // The key joins the face, the size and the font used. No font is chosen for Anton here, so the
    // fallback's name stands in it.
    EXPECT_EQ(strikes.cached("Anton 20 DejaVu Sans"), anton);
    const auto chicago = strikes.strike(FontName::chicago, 12, {}).first;

    strikes.install(fixtureStrikes(), std::nullopt);
    EXPECT_EQ(strikes.cached("Anton 20 DejaVu Sans"), nullptr);
    EXPECT_EQ(strikes.fallbackFont(), std::nullopt);
    // The pointer from before the install is kept for this: a different one shows that Chicago was
    // made afresh.
    EXPECT_NE(strikes.strike(FontName::chicago, 12, {}).first, chicago);
    // With no font at all a display face draws blank glyphs that still advance, under a key naming none.
    const auto blank = strikes.strike(FontName::anton, 20, {}).first;
    EXPECT_EQ(strikes.cached("Anton 20 "), blank);
    EXPECT_TRUE(blank->glyph(U'A').ink.isBlank());
    EXPECT_EQ(blank->glyph(U'A').advance, 10);
}

TEST(Strikes, SizesOutsideTheDrawableRangeAreClamped) {
    EXPECT_EQ(drawableTextSize(0), 1);
    EXPECT_EQ(drawableTextSize(-40), 1);
    EXPECT_EQ(drawableTextSize(72), 72);
    EXPECT_EQ(drawableTextSize(1 << 30), 256);
    Strikes strikes;
    strikes.install(fixtureStrikes(), "DejaVu Sans");
    // The size is clamped to 1 before the factor is worked out, so the factor stays positive.
    EXPECT_EQ(strikes.strike(FontName::chicago, -3, {}).second, 1.0 / 12.0);
    const auto huge = strikes.strike(FontName::bangers, 100000, {}).first;
    EXPECT_EQ(strikes.cached("Bangers 256 DejaVu Sans"), huge);
    // The cell follows the clamped size: 4 × 256 + 8 is 1032 columns, where 100000 would ask for
    // 400008.
    EXPECT_EQ(huge->box(), (Box{4 * 256 + 8, 564, 128, 384}));
}

TEST(DisplayFonts, SubscriptAndAvailability) {
    DisplayFonts fonts;
    EXPECT_TRUE(isAvailable(FontName::chicago, fonts));
    EXPECT_TRUE(isAvailable(FontName::geneva, fonts));
    EXPECT_FALSE(isAvailable(FontName::anton, fonts));
    fonts.set(FontName::anton, "Some Font That Is Not Installed");
    EXPECT_EQ(fonts[FontName::anton], "Some Font That Is Not Installed");
    EXPECT_EQ(fonts.installedName(FontName::anton), std::nullopt);
    fonts.set(FontName::anton, "");
    EXPECT_EQ(fonts.installedName(FontName::anton), std::nullopt);
    // Setting no name removes the entry, which makes the mapping equal to a fresh one again.
    fonts.set(FontName::anton, std::nullopt);
    EXPECT_TRUE(fonts.names.empty());
    EXPECT_EQ(fonts, DisplayFonts{});
    // Chicago and Geneva never take a system font, whatever the mapping says.
    fonts.set(FontName::chicago, "DejaVu Sans");
    EXPECT_EQ(fonts.installedName(FontName::chicago), std::nullopt);
    // The Chicago entry has no effect on drawing but still counts in the hash.
    EXPECT_NE(std::hash<DisplayFonts>{}(fonts), std::hash<DisplayFonts>{}(DisplayFonts{}));
}
