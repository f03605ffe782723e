// The screen paper on a real X server: the panel that the window manager leaves alone, at the top centre of the
// screen, showing the strip's pixels exactly, with a compositor and without one; the pointer zooming it; and the
// built application feeding a print that came through its HTTP API, which counts as printed only once it has fed out.
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/Compositor.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"
#include "Runtime/RealClock.h"
#include "TopLevelWindows.h"
#include "WindowTesting.h"
#include "support/StripedPrint.h"
#include "support/TaskTesting.h"
#include "support/XTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSettings>
#include <QTcpServer>

#include <optional>

namespace quillop {
namespace {

using test::stripes;

class ScreenPaperX11Test : public test::XTest {
protected:
    // A plain desktop, the pointer away from the paper, and the paper showing 100 rows of stripes once they fed
    // out; its window, once viewable, in `window`.
    void hangStripes() {
        desktop.setGeometry(0, 0, x().size().width(), x().size().height());
        ASSERT_TRUE(showAndWait(desktop));
        ASSERT_TRUE(x().xdotool({"mousemove", "640", "700"}).ok());
        auto fed = std::make_shared<test::TaskOutcome<void>>();
        showing.emplace(test::captureOutcome(paper.show(stripes(100)), fed));
        ASSERT_TRUE(test::waitUntil([&] { return fed->done; }));
        ASSERT_TRUE(paper.panel());
        window = paper.panel()->winId();
        ASSERT_TRUE(x().waitForViewable(window));
    }

    test::Desktop desktop;
    RealClock clock;
    FrameClock frames{clock, FrameClock::displayInterval()};
    ScreenPaper paper{clock, frames};
    std::optional<QCoro::Task<>> showing;
    test::XWindow window = 0;
};

using test::Desktop;
using test::differingOpaque;

TEST_F(ScreenPaperX11Test, ThePaperHangsAtTheTopCentreWithTheStripsPixelsAndZoomsUnderThePointer) {
    ASSERT_TRUE(x().startCompositor());
    ASSERT_NO_FATAL_FAILURE(hangStripes());

    // Untouched by any window manager, at the top centre: 222 points of paper, 14 more on each side and 44
    // below its 67 points.
    const QString info = QString::fromUtf8(x().xwininfo({"-id", QString::number(window)}).output);
    EXPECT_EQ(test::windowField(info, "Override Redirect State"), "yes") << info.toStdString();
    EXPECT_EQ(test::windowField(info, "Absolute upper-left X"), "515");
    EXPECT_EQ(test::windowField(info, "Absolute upper-left Y"), "0");
    EXPECT_EQ(test::windowField(info, "Width"), "250");
    EXPECT_EQ(test::windowField(info, "Height"), "111");

    // At one pixel a point the paper shows the strip halved: its pixels reach the screen as they are.
    PaperStrip strip;
    strip.hang(stripes(100), Date{});
    const QImage half = toImage(*PaperPicture::halve(*strip.render(444, 12)));
    ASSERT_EQ(half.size(), QSize(222, 67));
    QImage screen;
    const bool painted = test::waitUntil([&] {
        screen = x().grabRoot();
        return !screen.isNull() && differingOpaque(screen, {529, 0}, half) == 0;
    });
    test::saveGrab("hanging", screen);
    EXPECT_TRUE(painted) << differingOpaque(screen, {529, 0}, half) << " pixels of the paper differ";

    // Beside and below the paper the panel is clear: a compositor shows the desktop there.
    const QImage own = x().grabWindow(window);
    ASSERT_EQ(own.size(), QSize(250, 111));
    EXPECT_TRUE(own.hasAlphaChannel());
    EXPECT_EQ(qAlpha(own.pixel(2, 108)), 0);
    EXPECT_EQ(qAlpha(own.pixel(247, 2)), 0);
    EXPECT_EQ(qAlpha(own.pixel(125, 30)), 255);

    // The pointer rests on the paper: it zooms to a pixel a dot, the buttons beside the print.
    ASSERT_TRUE(x().xdotool({"mousemove", "640", "30"}).ok());
    ASSERT_TRUE(test::waitUntil([&] {
        return paper.zoomed() && !paper.isZooming() && paper.panel()->geometry() == QRect(404, 0, 472, 214);
    })) << "the paper did not zoom under the pointer";
    PaperStrip zoomedStrip;
    zoomedStrip.hang(stripes(100), Date{});
    const QImage full = toImage(*zoomedStrip.render(444, 48));
    // The buttons fade in beside the print.
    ASSERT_TRUE(paper.view() != nullptr);
    PaperButtons& buttons = paper.view()->buttons();
    EXPECT_TRUE(test::waitUntil([&] { return buttons.isShown && buttons.layer()->presentation().opacity == 1; }));
    const bool zoomedOnScreen = test::waitUntil([&] {
        screen = x().grabRoot();
        // The buttons stand over the paper's blank top; below them the print shows dot for dot.
        return !screen.isNull() && differingOpaque(screen, {418, 80}, full.copy(0, 80, 444, 90)) == 0;
    });
    test::saveGrab("zoomed", screen);
    EXPECT_TRUE(zoomedOnScreen);

    // The pointer leaves: back to rest.
    ASSERT_TRUE(x().xdotool({"mousemove", "640", "700"}).ok());
    EXPECT_TRUE(
        test::waitUntil([&] { return !paper.zoomed() && paper.panel()->geometry() == QRect(515, 0, 250, 111); }));
}

// Without a compositor the display shows a translucent window's pixels as they are: the paper shows only what it
// draws opaque, the strip's pixels exactly, with nothing black around them that the same paper on a compositing
// desktop does not show, and the desktop beside them. It follows a compositor that starts, drawing its shadow
// again, and one that stops.
TEST_F(ScreenPaperX11Test, WithoutACompositorThePaperShowsNoBlack) {
    ASSERT_FALSE(Compositor::shared().isRunning());
    ASSERT_NO_FATAL_FAILURE(hangStripes());
    EXPECT_TRUE(paper.view()->isOpaqueOnly());

    PaperStrip strip;
    strip.hang(stripes(100), Date{});
    const QImage half = toImage(*PaperPicture::halve(*strip.render(444, 12)));
    // The paper's part of the screen, 250 × 111 points at the top centre, with the strip's pixels at (529, 0).
    const QRect panel(515, 0, 250, 111);
    const auto shownExactly = [&](const QImage& screen) {
        return !screen.isNull() && differingOpaque(screen, {529, 0}, half) == 0;
    };
    QImage bare;
    EXPECT_TRUE(test::waitUntil([&] {
        bare = x().grabRoot();
        return shownExactly(bare) && test::blackBeyond(bare) == 0;
    })) << test::blackBeyond(bare)
        << " pixels show black";
    test::saveGrab("bare", bare);
    EXPECT_EQ(bare.pixelColor(panel.left() + 2, panel.bottom() - 2), Desktop::colour()) << "beside the paper";

    ASSERT_TRUE(x().startCompositor());
    ASSERT_TRUE(test::waitUntil([] { return Compositor::shared().isRunning(); }));
    // Drawn translucent again: the paper's shadow.
    EXPECT_TRUE(test::waitUntil([&] { return test::drawsTranslucent(x().grabWindow(window)); }));
    EXPECT_FALSE(paper.view()->isOpaqueOnly());
    const QImage composited = x().grabRoot();
    test::saveGrab("composited", composited);
    ASSERT_TRUE(shownExactly(composited));
    EXPECT_EQ(test::blackBeyond(bare, composited), 0);

    ASSERT_TRUE(x().stopCompositor());
    QImage again;
    EXPECT_TRUE(test::waitUntil([&] {
        again = x().grabRoot();
        return shownExactly(again) && test::blackBeyond(again, composited) == 0;
    })) << test::blackBeyond(again, composited)
        << " pixels show black once the compositor stopped";
    test::saveGrab("bare-again", again);
    EXPECT_TRUE(paper.view()->isOpaqueOnly());
}

using test::freePort;

int historyCount(const QString& folder) {
    QFile index(QDir(folder).filePath("history.json"));
    if (!index.open(QIODevice::ReadOnly)) return 0;
    const QJsonDocument document = QJsonDocument::fromJson(index.readAll());
    return int((document.isArray() ? document.array() : document.object().value("entries").toArray()).size());
}

// A print through the local API to a virtual printer, on a screen of two pixels a point with a compositor: the
// paper comes out at the top centre, and the print is recorded only once it has fed out.
TEST_F(ScreenPaperX11Test, TheApplicationFeedsAnAPIPrintOutOfTheTopOfTheScreen) {
    ASSERT_TRUE(x().startCompositor());
    // A desktop with a tray: the application lives there and opens no window at launch.
    ASSERT_TRUE(x().startTray());
    test::AppProcess app(QStringLiteral(QUILLOP_APP_PROGRAM));
    const int port = freePort();
    {
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        settings.setValue("serverEnabled", "true");
        settings.setValue("serverPort", QString::number(port));
        settings.setValue("airPrintEnabled", "false");
        settings.setValue("keptPrinters", QByteArray::fromStdString(
                                              "{\"printers\":[{\"id\":\"5F6A7B8C-0000-4000-8000-000000000002\","
                                              "\"name\":\"Desk Paper\",\"intensity\":100,\"kind\":\"virtual\"}]}"));
    }
    QProcessEnvironment environment = x().environment();
    environment.insert("QT_SCALE_FACTOR", "2");
    ASSERT_TRUE(app.start(environment) && app.waitForPort(port));
    EXPECT_TRUE(test::topLevelWindowsOf(x(), app.pid()).empty()) << "nothing shows before a print";

    QFile note(app.homePath("note.md"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("# Groceries\n- [ ] Apples\n- [ ] Pears\n- [ ] Bread\n- [ ] Milk\n");
    note.close();
    QProcess curl;
    curl.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer took;
    took.start();
    curl.start("curl",
               {"-sS", "--fail-with-body", "--max-time", "30", "-H", "Content-Type: text/markdown", "--data-binary",
                "@" + note.fileName(), QString("http://127.0.0.1:%1/api/print/markdown?title=Groceries").arg(port)});

    // The paper comes out while the print is not yet recorded.
    const QString history = app.homePath("data/Quillop/History");
    std::vector<test::XWindow> windows;
    ASSERT_TRUE(test::waitUntil([&] { return !(windows = test::topLevelWindowsOf(x(), app.pid())).empty(); }));
    EXPECT_EQ(historyCount(history), 0) << "recorded before the paper fed out";
    test::saveGrab("feeding", x().grabRoot());

    ASSERT_TRUE(curl.waitForFinished(30000));
    const qint64 printing = took.elapsed();
    const QByteArray answer = curl.readAll();
    EXPECT_EQ(curl.exitCode(), 0) << answer.toStdString();
    EXPECT_TRUE(answer.contains("printed")) << answer.toStdString();
    EXPECT_GE(printing, 500) << "the print counts as done only after its feed";
    EXPECT_TRUE(test::waitUntil([&] { return historyCount(history) == 1; }));

    // At the top centre of the 640-point screen: 250 points wide, its top on the screen's top.
    ASSERT_EQ(windows.size(), 1u);
    const QString info = QString::fromUtf8(x().xwininfo({"-id", QString::number(windows.front())}).output);
    EXPECT_EQ(test::windowField(info, "Override Redirect State"), "yes") << info.toStdString();
    EXPECT_EQ(test::windowField(info, "Width"), "500");
    EXPECT_EQ(test::windowField(info, "Absolute upper-left X"), "390");
    EXPECT_EQ(test::windowField(info, "Absolute upper-left Y"), "0");
    QThread::msleep(200);
    test::saveGrab("hanging", x().grabRoot());
    app.stop();
}

} // namespace
} // namespace quillop
