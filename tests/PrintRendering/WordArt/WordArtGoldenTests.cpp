#include "PrintRendering/WordArt/WordArt.h"
#include "PrintRendering/WordArt/WordArtDots.h"
#include "WordArtTesting.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <string>

using namespace quillop;

namespace {

// A picture as text, one line a row after a "width height" line: '#' ink, '-' paper-white within the
// picture, '.' outside it.
std::string asText(const Bitmap& ink, const Bitmap& mask) {
    std::string out = std::to_string(ink.width()) + " " + std::to_string(ink.height()) + "\n";
    for (std::int64_t y = 0; y < ink.height(); ++y) {
        for (std::int64_t x = 0; x < ink.width(); ++x) out += ink.dot(x, y) ? '#' : mask.dot(x, y) ? '-' : '.';
        out += '\n';
    }
    return out;
}

// Compares with tests/PrintRendering/data/wordart/<name>.txt. QUILLOP_REGENERATE_WORDART_GOLDENS=1 rewrites the
// goldens from the code; look at them before committing.
void expectGolden(const std::string& name, const std::string& picture) {
    const QString path = QString::fromStdString(std::string(QUILLOP_TEST_DATA "/wordart/") + name + ".txt");
    if (std::getenv("QUILLOP_REGENERATE_WORDART_GOLDENS") != nullptr) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(QByteArray::fromStdString(picture));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden " << path.toStdString();
    EXPECT_EQ(file.readAll().toStdString(), picture) << "golden " << name;
}

// Chicago comes from the strikes built with the program, so these pictures do not depend on system fonts.
WordArtPicture chicago(WordArtShape shape, WordArtFill fill, WordArtEffect effect, std::int64_t width = 192) {
    test::useBundledFonts();
    const auto picture = renderWordArt(test::style("Quillop!", FontName::chicago, shape, fill, effect), width,
                                       test::stripes(), test::displayFonts());
    EXPECT_TRUE(picture);
    return picture.value_or(WordArtPicture{});
}

TEST(WordArtGolden, EveryShapeWithoutEffect) {
    for (WordArtShape shape : allWordArtShapes) {
        const WordArtPicture picture = chicago(shape, WordArtFill::black, WordArtEffect::none);
        expectGolden("shape-" + std::string(rawValue(shape)), asText(picture.ink, picture.mask));
    }
}

TEST(WordArtGolden, EveryEffectOnAStraightLine) {
    for (WordArtEffect effect : allWordArtEffects) {
        const WordArtPicture picture = chicago(WordArtShape::straight, WordArtFill::black, effect);
        expectGolden("effect-" + std::string(rawValue(effect)), asText(picture.ink, picture.mask));
    }
}

TEST(WordArtGolden, EveryFill) {
    for (WordArtFill fill : allWordArtFills) {
        const WordArtPicture picture = chicago(WordArtShape::arch, fill, WordArtEffect::none);
        expectGolden("fill-" + std::string(rawValue(fill)), asText(picture.ink, picture.mask));
    }
}

// The gradients alone, over a straight span 96 dots wide and 24 tall: each dither left to right, and each
// direction with Bayer over an arch, where the gradient bends with the letters.
TEST(WordArtGolden, DithersAndDirectionsOverAGradient) {
    for (WordArtDither dither : allWordArtDithers) {
        const Bitmap dots = WordArt::gradientMask(WordArtShape::straight, 96, 24, 24, WordArtDirection::right, dither);
        expectGolden("dither-" + std::string(rawValue(dither)), asText(dots, dots));
    }
    for (WordArtDirection direction : allWordArtDirections) {
        const Bitmap dots = WordArt::gradientMask(WordArtShape::arch, 96, 24, 39, direction, WordArtDither::bayer);
        expectGolden("direction-" + std::string(rawValue(direction)), asText(dots, dots));
    }
}

// A display face from the installed npm faces, fitted and bent, with a gradient.
TEST(WordArtGolden, DisplayFace) {
    if (!test::useBundledFonts()) GTEST_SKIP() << "display faces not installed";
    WordArtStyle style =
        test::style("Quillop!", FontName::anton, WordArtShape::wave, WordArtFill::gradient, WordArtEffect::shadow);
    style.direction = WordArtDirection::out;
    style.dither = WordArtDither::floydSteinberg;
    const auto picture = renderWordArt(style, 192, test::stripes(), test::displayFonts());
    ASSERT_TRUE(picture);
    expectGolden("display-anton-wave", asText(picture->ink, picture->mask));
    const auto plain =
        renderWordArt(test::style("Quillop!", FontName::anton), 192, test::stripes(), test::displayFonts());
    ASSERT_TRUE(plain);
    expectGolden("display-anton", asText(plain->ink, plain->mask));
}

} // namespace
