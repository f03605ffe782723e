// The X server harness itself: what a widget paints reaches the server unchanged, the built application takes
// the display when there is one, and the desktop's tray and compositor run beside the windows.
#include "WindowTesting.h"
#include "support/XTest.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTcpServer>

#include <algorithm>
#include <cstdlib>

namespace quillop {
namespace {

class XHarnessTest : public test::XTest {};

// Flat colours, a gradient, anti-aliased curves and text: what a grab must keep to the last pixel.
class Swatches final : public QWidget {
public:
    Swatches() {
        setWindowFlag(Qt::FramelessWindowHint);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(96, 8, 8, 8);
        layout->addWidget(new QLabel("Quillop, 384 dots"));
        setFixedSize(260, 90);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.fillRect(QRect(8, 8, 24, 24), QColor(255, 0, 0));
        painter.fillRect(QRect(36, 8, 24, 24), QColor(0, 255, 0));
        painter.fillRect(QRect(64, 8, 24, 24), QColor(0, 0, 255));
        QLinearGradient ramp(8, 0, 88, 0);
        ramp.setColorAt(0, Qt::black);
        ramp.setColorAt(1, Qt::white);
        painter.fillRect(QRect(8, 40, 80, 16), ramp);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().highlight(), 3));
        painter.drawEllipse(QRectF(10, 60, 76, 24));
    }
};

TEST_F(XHarnessTest, AWidgetReachesTheServerAsItPaints) {
    Swatches widget;
    widget.move(40, 30);
    ASSERT_TRUE(showAndWait(widget));

    const QImage expected = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage onScreen = x().grabWindow(widget.winId());
    test::saveGrab("painted", expected);
    test::saveGrab("window", onScreen);
    test::saveGrab("screen", x().grabRoot());
    ASSERT_FALSE(onScreen.isNull());
    EXPECT_EQ(onScreen.size(), widget.size());
    EXPECT_TRUE(onScreen == expected) << "the window's pixels on the server differ from what the widget painted";
    // And where the window stands on the screen.
    const QImage screen = x().grabRoot();
    ASSERT_EQ(screen.size(), x().size());
    EXPECT_TRUE(screen.copy(QRect(widget.pos(), widget.size())) == expected);
}

using test::freePort;

// Without a platform asked for, the application puts itself on the X server when DISPLAY names one (also in a
// Wayland session), and runs headless when nothing does.
TEST_F(XHarnessTest, TheApplicationTakesTheDisplayWhenThereIsOne) {
    const auto launch = [](test::AppProcess& app, QProcessEnvironment environment, int port) {
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        settings.setValue("simulate", "true");
        settings.setValue("serverEnabled", "true");
        settings.setValue("serverPort", QString::number(port));
        settings.sync();
        environment.remove("QT_QPA_PLATFORM");
        return app.start(environment) && app.waitForPort(port);
    };
    // Qt on xcb keeps a window named after the program on the root.
    const QString program = QStringLiteral(QUILLOP_APP_PROGRAM);
    const QByteArray marker = ("\"Qt Selection Owner for " + QFileInfo(program).fileName() + "\"").toUtf8();
    const auto onServer = [&marker] { return x().xwininfo({"-root", "-children"}).output.contains(marker); };
    EXPECT_FALSE(onServer());

    // As in a Wayland session, where X programs run through XWayland.
    QProcessEnvironment session = x().environment();
    session.insert("WAYLAND_DISPLAY", "wayland-quillop-none");
    session.insert("XDG_SESSION_TYPE", "wayland");
    test::AppProcess onDisplay(program);
    ASSERT_TRUE(launch(onDisplay, session, freePort()));
    EXPECT_TRUE(onServer());
    onDisplay.stop();

    QProcessEnvironment none = x().environment();
    none.remove("DISPLAY");
    none.remove("WAYLAND_DISPLAY");
    test::AppProcess headless(program);
    EXPECT_TRUE(launch(headless, none, freePort()));
    headless.stop();
}

// A tray and a compositor run on the server; an icon docks in the tray and shows on the screen.
TEST_F(XHarnessTest, TheTrayAndTheCompositorRunBesideTheWindows) {
    ASSERT_TRUE(x().startCompositor());
    ASSERT_TRUE(x().startTray());
    ASSERT_TRUE(test::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

    QPixmap red(22, 22);
    red.fill(QColor(255, 0, 0));
    QSystemTrayIcon icon{QIcon(red)};
    icon.show();
    const auto redInTray = [] {
        const QImage band = x().grabRoot().copy(0, 0, x().size().width(), 24);
        int count = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int column = 0; column < band.width(); ++column) count += band.pixel(column, y) == qRgb(255, 0, 0);
        return count >= 16 * 16;
    };
    const bool docked = test::waitUntil(redInTray);
    test::saveGrab("screen", x().grabRoot());
    EXPECT_TRUE(docked) << "the tray icon did not show in the tray at the top of the screen";
}

// A card on a shadow that lets the desktop through, in a window with an alpha channel.
class Card final : public QWidget {
public:
    static constexpr int shadow = 16;
    static inline const QColor shade{0, 0, 0, 96};
    static inline const QColor face{250, 236, 190};
    Card() {
        setWindowFlag(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(220, 140);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), shade);
        painter.fillRect(rect().adjusted(shadow, shadow, -shadow, -shadow), face);
    }
};

class FlatDesktop final : public QWidget {
public:
    static inline const QColor colour{96, 110, 124};
    FlatDesktop() { setWindowFlag(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// The channels' largest difference.
int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Under a compositor the screen shows a translucent window blended over what is below it and a second
// top-level window (a popup menu) as it painted, as soon as they were drawn. (xwd -root, which puts the screen
// together from every window's own pixels once windows of two visuals are up, showed the shadow black and the
// menu not at all.)
TEST_F(XHarnessTest, TheScreenShowsWhatTheCompositorPainted) {
    ASSERT_TRUE(x().startCompositor());
    FlatDesktop desktop;
    desktop.setGeometry(QRect(QPoint(0, 0), x().size()));
    ASSERT_TRUE(showAndWait(desktop));

    Card card;
    card.move(100, 100);
    ASSERT_TRUE(showAndWait(card));
    QMenu menu;
    menu.addAction("Print");
    menu.addAction("Open…");
    menu.addAction("Quit");
    menu.popup(QPoint(700, 120));
    ASSERT_TRUE(waitForPopup(menu));
    ASSERT_TRUE(x().waitForViewable(menu.winId()));
    flush();
    const QImage painted = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Grabbed at once, without waiting for a compositor of its own accord.
    const QImage screen = x().grabRoot();
    test::saveGrab("screen", screen);
    ASSERT_EQ(screen.size(), x().size());
    const QRgb shadow = qRgb(FlatDesktop::colour.red() * (255 - Card::shade.alpha()) / 255,
                             FlatDesktop::colour.green() * (255 - Card::shade.alpha()) / 255,
                             FlatDesktop::colour.blue() * (255 - Card::shade.alpha()) / 255);
    const QPoint corner = card.pos();
    for (const QPoint at : {QPoint(2, 2), QPoint(card.width() - 3, card.height() - 3), QPoint(Card::shadow / 2, 70)})
        EXPECT_LE(distance(screen.pixel(corner + at), shadow), 2)
            << "the shadow at " << at.x() << "," << at.y() << " is #" << std::hex << screen.pixel(corner + at);
    EXPECT_EQ(screen.pixel(corner + QPoint(110, 70)), Card::face.rgb());
    EXPECT_EQ(screen.pixel(corner + QPoint(card.width() + 2, 70)), FlatDesktop::colour.rgb());
    EXPECT_TRUE(screen.copy(QRect(menu.pos(), menu.size())) == painted)
        << "the menu on the screen differs from what it painted";
}

} // namespace
} // namespace quillop
