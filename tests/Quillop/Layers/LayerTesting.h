#pragma once

#include "Quillop/Layers/FrameClock.h"
#include "Runtime/VirtualClock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace quillop::test {

// Layers on a manual clock: a frame clock at 60 Hz on a virtual clock that the test advances.
class LayerTest : public ::testing::Test {
protected:
    VirtualClock clock;
    FrameClock frames{clock, seconds(1.0 / 60)};

    // Moves time on by that many seconds, running every frame on the way.
    void advance(double s) { clock.advance(seconds(s)); }
    // Runs what is due now without moving time: the next turn of the event loop.
    void nextTurn() { clock.runDue(); }
};

// Compares with tests/Quillop/data/layers/<name>.png, allowing 2 levels of difference per channel.
// QUILLOP_REGENERATE_LAYER_GOLDENS=1 rewrites the goldens from the code; look at them before committing.
inline void expectGolden(const QString& name, const QImage& rendered) {
    const QString path = QStringLiteral(QUILLOP_TEST_DATA "/layers/%1.png").arg(name);
    const QImage image = rendered.convertToFormat(QImage::Format_ARGB32);
    if (std::getenv("QUILLOP_REGENERATE_LAYER_GOLDENS") != nullptr) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(golden.isNull()) << "missing golden " << path.toStdString();
    ASSERT_EQ(golden.size(), image.size()) << name.toStdString();
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = golden.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            differing += d > 2;
        }
    EXPECT_EQ(differing, 0) << "pixels unlike the golden " << name.toStdString();
}

} // namespace quillop::test
