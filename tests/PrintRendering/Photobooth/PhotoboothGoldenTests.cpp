/*
 * Runs four synthetic shots through the whole strip renderer and compares the printed rows with
 * stored pictures, one for each halftone method. fourShots and mixedLook together bring in several
 * scenes, mixed hats and one or two people, so a change in many stages shows up here. A separate
 * test checks the row counts and the cut lines without any stored file.
 */
#include "BoothShots.h"
#include "PrintRendering/Photobooth/Photobooth.h"
#include "PrintRendering/RowImage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

using namespace quillop;
using namespace quillop::Photobooth;

namespace {

// Four synthetic shots a moment apart: one person, then two; a mix of scenes and of hats.
std::vector<BoothShot> fourShots() {
    // The first shot names no scene, so the look's mix chooses by its variant: entry 0, the
    // pattern. The others carry their own scenes. The variants 0 to 3 also move the start of the
    // hat list.
    return {test::syntheticShot(192, 0), test::syntheticShot(150, 1, Background::lights),
            test::syntheticShot(230, 2, Background::sunburst, true),
            test::syntheticShot(200, 3, Background::words, true)};
}

BoothLook mixedLook(HalftoneMethod method) {
    BoothLook look;
    look.method = method;
    look.background = Background::mix;
    look.hat = Hat::mix;
    // Needed by the fourth shot, whose scene is the words; the pattern below serves the first.
    look.words = {"Quillop"};
    look.pattern = Pattern({0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00});
    return look;
}

TEST(PhotoboothStrip, SyntheticShotsRowCountsAndCutLines) {
    const std::vector<BoothShot> shots = fourShots();
    const BoothLook look = mixedLook(HalftoneMethod::atkinson);
    EXPECT_TRUE(Photobooth::rows({}, look).empty());
    EXPECT_EQ(Photobooth::rows({shots[0]}, look).size(), 288u);
    const std::vector<Scanline> strip = Photobooth::rows(shots, look);
    // Four shots of 288 rows and three gaps of 16: 1152 + 48.
    ASSERT_EQ(strip.size(), 1200u);
    // The gaps start at rows 288, 592 and 896. Atkinson passes rounding errors on to later rows,
    // so this also checks that none from the shot above leaves a dot in a gap.
    for (int gapTop : {288, 2 * 288 + 16, 3 * 288 + 32}) {
        for (int y = gapTop; y < gapTop + 16; ++y)
            for (int x = 0; x < 384; ++x)
                ASSERT_EQ(strip[std::size_t(y)].dot(x), y == gapTop + 8 && x % 8 < 4)
                    << "gap row " << y << " dot " << x;
    }
}

// The finished strip for each method, as the printer gets it. QUILLOP_REGENERATE_PHOTOBOOTH_GOLDENS=1 rewrites
// the PNGs from the code; look at them before committing.
TEST(PhotoboothStrip, GoldenStripPerMethod) {
    const bool regenerate = std::getenv("QUILLOP_REGENERATE_PHOTOBOOTH_GOLDENS") != nullptr;
    const std::vector<BoothShot> shots = fourShots();
    for (HalftoneMethod method : allHalftoneMethods) {
        const std::vector<Scanline> strip = Photobooth::rows(shots, mixedLook(method));
        const QString path = QStringLiteral(QUILLOP_TEST_DATA "/photobooth/strip-%1.png")
                                 .arg(QString::fromUtf8(rawValue(method).data(), qsizetype(rawValue(method).size())));
        // The strip is written and then read back below, so a regenerating run compares the code
        // with its own output. The braces matter: the inner QFile closes, and so flushes, before
        // the same path is opened for reading.
        if (regenerate) {
            const auto png = RowImage::png(strip);
            ASSERT_TRUE(png);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
            file.write(reinterpret_cast<const char*>(png->data()), qsizetype(png->size()));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden " << path.toStdString();
        const QByteArray bytes = file.readAll();
        // Decoding the PNG and comparing rows keeps the test independent of how the encoder
        // compresses.
        const auto golden = RowImage::rows(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        ASSERT_TRUE(golden) << path.toStdString();
        // Has to come before the loop, which indexes both strips by the same row.
        ASSERT_EQ(golden->size(), strip.size()) << path.toStdString();
        for (std::size_t y = 0; y < strip.size(); ++y)
            ASSERT_EQ((*golden)[y], strip[y]) << path.toStdString() << " row " << y;
    }
}

} // namespace
