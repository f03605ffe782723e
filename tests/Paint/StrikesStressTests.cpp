#include "Paint/BundledFonts.h"
#include "Paint/StrikeFixture.h"
#include "Paint/TextRendering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using namespace quillop;

// Many threads ask for strikes, glyphs and lines at once, and change the chosen fonts meanwhile: every
// answer equals the one a single thread gets.
TEST(StrikesStress, ManyThreadsDrawTheSameGlyphs) {
    const BundledFonts::Registration registration = BundledFonts::registerDisplayFaces();
    ASSERT_TRUE(registration.complete()) << registration.message();
    const DisplayFonts fonts = BundledFonts::standardChoice();
    const std::vector<FontName> faces{FontName::chicago, FontName::geneva, FontName::anton, FontName::comicNeue};
    const std::vector<std::int64_t> sizes{9, 14, 20};
    const std::u32string text = U"Quick brown fox";

    // What one thread draws, on a cache of its own.
    Strikes reference;
    reference.install(quillop::test::fixtureStrikes(), "DejaVu Sans");
    std::map<std::tuple<FontName, std::int64_t, char32_t>, Glyph> expected;
    for (FontName font : faces)
        for (std::int64_t size : sizes)
            for (char32_t c : text) expected[{font, size, c}] = reference.strike(font, size, fonts).first->glyph(c);

    quillop::test::installFixture("DejaVu Sans");
    std::atomic<int> mismatches = 0;
    std::atomic<int> lines = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 30; ++round) {
                const FontName font = faces[std::size_t(t + round) % faces.size()];
                const std::int64_t size = sizes[std::size_t(round) % sizes.size()];
                const auto strike = Strikes::shared().strike(font, size, fonts).first;
                for (char32_t c : text)
                    if (!(strike->glyph(c) == expected[{font, size, c}])) ++mismatches;
                if (!renderLine("fox", font, size, Face{t % 2 == 0, false, false, t % 3 == 0, false}, fonts)
                         .ink.isBlank())
                    ++lines;
                if (t == 0) ChosenFonts::setCurrent(round % 2 ? fonts : DisplayFonts{});
                (void)ChosenFonts::current();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(lines.load(), 8 * 30);
    // Racing threads may each have made a strike, but the cache holds one per key afterwards.
    EXPECT_EQ(Strikes::shared().strike(FontName::anton, 14, fonts).first, Strikes::shared().cached("Anton 14 Anton"));
}
