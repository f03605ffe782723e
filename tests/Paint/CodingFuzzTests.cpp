#include "Paint/StrikeFixture.h"
#include "Paint/TextStyleCoding.h"

#include <gtest/gtest.h>

#include <QFile>

#include <random>

using namespace quillop;

namespace {

// Seeded byte mutations of a valid text: flips, cuts, repeats and inserted JSON punctuation.
std::string mutated(const std::string& text, std::mt19937& random) {
    std::string out = text;
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits && !out.empty(); ++e) {
        const std::size_t at = random() % out.size();
        switch (random() % 4) {
        case 0:
            out[at] = char(out[at] ^ (1 << (random() % 8)));
            break;
        case 1:
            out.erase(at, 1 + random() % 8);
            break;
        case 2:
            out.insert(at, out.substr(at, 1 + random() % 16));
            break;
        default:
            out.insert(at, 1, "{}[]\",:-0#"[random() % 10]);
            break;
        }
    }
    return out;
}

} // namespace

// Broken strikes files and styles decode to an error or to a value that draws, never to a crash.
TEST(CodingFuzz, MutatedStrikesFilesAndStylesAreSafe) {
    QFile file(QString::fromStdString(quillop::test::fixturePath("strikes.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string strikes = file.readAll().toStdString();
    const std::string style =
        textStyleJson({FontName::geneva, 14, Face{true, false, true, false, false}, TextAlign::right});
    std::mt19937 random(16);
    int decoded = 0;
    for (int round = 0; round < 1500; ++round) {
        auto glyphs = strikesFromJson(mutated(strikes, random));
        if (auto* captured = std::get_if<std::map<FontName, CapturedGlyphs>>(&glyphs)) {
            ++decoded;
            Strikes local;
            local.install(*captured, std::nullopt);
            for (FontName font : capturedFonts())
                for (char32_t c : U"AHy i#")
                    if (c) (void)local.strike(font, 12, {}).first->glyph(c);
        }
        auto parsed = textStyleFromJson(mutated(style, random));
        if (auto* error = std::get_if<DecodingError>(&parsed)) {
            EXPECT_FALSE(message(*error).empty());
        }
    }
    // Some mutations keep the file valid, so the drawing path was exercised too.
    EXPECT_GT(decoded, 0);
}
