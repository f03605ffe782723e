#include "Paint/BitmapPicture.h"
#include "Paint/BundledFonts.h"
#include "Paint/GlyphCapture.h"
#include "Paint/StrikeFixture.h"
#include "Paint/SystemFonts.h"
#include "Paint/TextRendering.h"

#include <gtest/gtest.h>

using namespace quillop;
using quillop::test::installFixture;

namespace {

// The npm faces come from the set-up script (make test runs it first); without them these tests cannot
// show anything, so they fail saying how to get them.
class DisplayFaces : public ::testing::Test {
protected:
    void SetUp() override {
        const BundledFonts::Registration registration = BundledFonts::registerDisplayFaces();
        ASSERT_TRUE(registration.complete()) << registration.message();
        installFixture("DejaVu Sans");
    }
};

} // namespace

TEST_F(DisplayFaces, TheStandardChoiceIsInstalled) {
    const DisplayFonts fonts = BundledFonts::standardChoice();
    for (FontName font : displayFonts()) {
        EXPECT_TRUE(fonts[font].has_value()) << rawValue(font);
        EXPECT_EQ(fonts.installedName(font), fonts[font]) << rawValue(font);
        EXPECT_TRUE(isAvailable(font, fonts)) << rawValue(font);
    }
    // Each name finds its own face, not a look-alike that fontconfig would substitute.
    EXPECT_EQ(systemFontNamed("Anton")->familyNames.front(), "Anton");
    EXPECT_NE(systemFontNamed("Comic Neue")->file.find("ComicNeue-Regular"), std::string::npos);
}

TEST_F(DisplayFaces, InstalledNamesArePostScriptFullOrFamilyNamesIgnoringCase) {
    DisplayFonts fonts;
    for (const char* name : {"Anton", "anton", "ANTON", "Anton-Regular", "anton regular"}) {
        fonts.set(FontName::anton, name);
        EXPECT_EQ(fonts.installedName(FontName::anton), name) << name;
    }
    for (const char* name : {"Anton Bold Extra", "Antonx", "An ton"}) {
        fonts.set(FontName::anton, name);
        EXPECT_EQ(fonts.installedName(FontName::anton), std::nullopt) << name;
    }
    // Any display typeface may take any installed font.
    fonts.set(FontName::fraktur, "DejaVu Sans");
    EXPECT_TRUE(isAvailable(FontName::fraktur, fonts));
}

TEST_F(DisplayFaces, StrikesAreKeyedByTheSystemFontAndKept) {
    const DisplayFonts fonts = BundledFonts::standardChoice();
    const auto [anton, scale] = Strikes::shared().strike(FontName::anton, 24, fonts);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(Strikes::shared().cached("Anton 24 Anton"), anton);
    EXPECT_EQ(Strikes::shared().strike(FontName::anton, 24, fonts).first, anton);
    EXPECT_EQ(anton->box(), (Box{104, 53, 12, 36}));
    EXPECT_EQ(anton->leading(), 2);
    EXPECT_GT(anton->ascent(), 12);
    EXPECT_GT(anton->descent(), 0);
    const Glyph a = anton->glyph(U'A');
    EXPECT_FALSE(a.ink.isBlank());
    EXPECT_GT(a.advance, 5);
    EXPECT_EQ(a.ink.height(), anton->ascent() + anton->descent());

    // Unmapped, the typeface draws with the fallback font under a key that names it.
    const auto fallback = Strikes::shared().strike(FontName::anton, 24, {}).first;
    EXPECT_NE(fallback, anton);
    EXPECT_EQ(Strikes::shared().cached("Anton 24 DejaVu Sans"), fallback);
    EXPECT_NE(fallback->glyph(U'A').ink, a.ink);
}

TEST_F(DisplayFaces, LinesInEveryDisplayFaceDiffer) {
    const DisplayFonts fonts = BundledFonts::standardChoice();
    std::vector<Bitmap> inks;
    for (FontName font : displayFonts()) {
        const RenderedLine line = renderLine("Quill", font, 24, Face::plain(), fonts);
        EXPECT_FALSE(line.ink.isBlank()) << rawValue(font);
        EXPECT_GT(line.width, 20) << rawValue(font);
        for (const Bitmap& other : inks) EXPECT_NE(line.ink, other) << rawValue(font);
        inks.push_back(line.ink);
    }
    const TextMetrics metrics = textMetrics(FontName::pacifico, 36, Face::plain(), false, fonts);
    EXPECT_EQ(metrics.leading, 3);
    EXPECT_EQ(metrics.lineHeight, metrics.ascent + metrics.descent + 3);
}

TEST_F(DisplayFaces, CharactersAFaceLacksComeFromAFontThatHasThem) {
    // The npm faces carry only the Latin subset; an arrow is drawn from another installed font.
    const DrawnCharacter arrow = captureGlyph(U'→', "Anton", 24, 104, 53, 12, 36);
    EXPECT_FALSE(arrow.dots.isBlank());
    EXPECT_GT(arrow.advance, 0);
}

TEST(BundledStrikes, ReadFromTheLibraryAndInstalled) {
    auto loaded = loadStrikes(BundledFonts::strikesPath());
    ASSERT_TRUE((std::holds_alternative<std::map<FontName, CapturedGlyphs>>(loaded)))
        << message(std::get<DecodingError>(loaded));
    const auto& strikes = std::get<std::map<FontName, CapturedGlyphs>>(loaded);
    for (FontName font : capturedFonts()) {
        const CapturedGlyphs& glyphs = strikes.at(font);
        EXPECT_GE(glyphs.size(), 190u) << rawValue(font);
        for (const char* c : {"A", "g", " ", "é", "Á", "|", "€"}) EXPECT_TRUE(glyphs.contains(c)) << c;
    }
    BundledFonts::setUp();
    EXPECT_EQ(ChosenFonts::current(), BundledFonts::standardChoice());
    const TextMetrics chicago = textMetrics(FontName::chicago, 12, Face::plain(), false, ChosenFonts::current());
    const TextMetrics geneva = textMetrics(FontName::geneva, 9, Face::plain(), false, ChosenFonts::current());
    // A 12 px bold sans and a 9 px sans: capitals with accents reach a few rows above the cap height.
    EXPECT_GE(chicago.ascent, 10);
    EXPECT_LE(chicago.ascent, 14);
    EXPECT_GE(geneva.ascent, 7);
    EXPECT_LE(geneva.ascent, 11);
    EXPECT_GT(chicago.ascent, geneva.ascent);
    const RenderedLine line = renderLine("Hello", FontName::chicago, 12, Face::plain(), ChosenFonts::current());
    EXPECT_GE(line.width, 25);
    EXPECT_LE(line.width, 45);
}
