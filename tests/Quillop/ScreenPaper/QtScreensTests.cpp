// The application's displays as Qt gives them: in the global screen space, one identity per display, and one
// change for a burst of Qt's signals.
#include "Quillop/ScreenPaper/QtScreens.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

using namespace quillop;

namespace {

TEST(QtScreensTest, TheScreensInTheScreenSpaceAndOneChangeForABurstOfSignals) {
    QtScreens screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const std::optional<Screen> main = screens.main();
    ASSERT_TRUE(main);
    // The primary screen's bottom-left corner is the origin.
    EXPECT_EQ(main->frame,
              (ScreenRect{0, 0, double(primary->geometry().width()), double(primary->geometry().height())}));
    EXPECT_EQ(main->visibleFrame,
              ScreenSpace::fromQt(QRectF(primary->availableGeometry()), QRectF(primary->geometry())));
    EXPECT_EQ(main->scale, primary->devicePixelRatio());
    EXPECT_FALSE(main->auxiliaryTopLeftArea) << "no Linux screen has a camera housing";
    EXPECT_EQ(main->safeAreaTopInset, 0);
    ASSERT_FALSE(screens.all().empty());
    EXPECT_EQ(screens.all().front().id, main->id) << "the same display keeps its identity";

    int changes = 0;
    QObject::connect(&screens, &Screens::changed, [&] { ++changes; });
    emit primary->geometryChanged(primary->geometry());
    emit primary->availableGeometryChanged(primary->availableGeometry());
    emit primary->geometryChanged(primary->geometry());
    EXPECT_EQ(changes, 0) << "told on the event loop's next turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    emit primary->availableGeometryChanged(primary->availableGeometry());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2);
}

} // namespace
