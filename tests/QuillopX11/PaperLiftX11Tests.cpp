// A print torn off the screen paper with the real pointer and dropped on another program's window: the drag
// crosses XDND to that program, which gets the print's PNG file, and the paper lets the print go.
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/ScreenPaper/DragFollower.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"
#include "Runtime/RealClock.h"
#include "WindowTesting.h"
#include "support/StripedPrint.h"
#include "support/TaskTesting.h"
#include "support/XTest.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

namespace quillop {
namespace {

class PaperLiftX11Test : public test::XTest {};

using test::Desktop;
using test::stripes;

TEST_F(PaperLiftX11Test, ARipDroppedOnAnotherProgramHandsItThePicture) {
    // A compositor shows the desktop where the paper and the dragged sheet are clear.
    ASSERT_TRUE(x().startCompositor());
    Desktop desktop;
    desktop.setGeometry(0, 0, x().size().width(), x().size().height());
    ASSERT_TRUE(showAndWait(desktop));
    ASSERT_TRUE(x().xdotool({"mousemove", "900", "700"}).ok());

    // The receiver: a window of another process at the lower left.
    QTemporaryDir folder;
    const QString report = folder.filePath("received.txt");
    const QRect area(100, 450, 300, 250);
    QProcess* receiver = x().startClient(QStringLiteral(QUILLOP_DROP_RECEIVER),
                                         {report, QString::number(area.x()), QString::number(area.y()),
                                          QString::number(area.width()), QString::number(area.height())});
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !x().visibleWindowsOf(receiver->processId()).empty(); }));

    RealClock clock;
    FrameClock frames(clock, FrameClock::displayInterval());
    ScreenPaper paper(clock, frames);
    auto fed = std::make_shared<test::TaskOutcome<void>>();
    QCoro::Task<> showing = test::captureOutcome(paper.show(stripes(300)), fed);
    ASSERT_TRUE(test::waitUntil([&] { return fed->done; }));
    ASSERT_TRUE(x().waitForViewable(paper.panel()->winId()));

    // While the sheet is dragged over the receiver, the screen is grabbed once.
    QImage dragging;
    QString dragFile;
    bool followed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (paper.ripped() && paper.ripped()->file) dragFile = *paper.ripped()->file;
        // The sheet follows the pointer: seen under it over the receiver, however few frames a loaded machine
        // draws on the way. The screen is grabbed the first time that is seen (a loaded machine may run this
        // timer only once while the pointer rests there).
        if (paper.follower() != nullptr) {
            const QPoint pointer = QCursor::pos();
            const bool over = area.contains(pointer) && paper.follower()->window().geometry().contains(pointer);
            followed = followed || over;
            if (over && dragging.isNull()) dragging = x().grabRoot();
        }
    });
    watch.start(40);

    // Pressed on the print, pulled 18 pixels down (a point a pixel): torn off; then over to the receiver and
    // dropped, all by the real pointer.
    QProcess* hand = x().startClient(
        "xdotool", {"mousemove", "640", "100",   "sleep", "0.1",       "mousedown", "1",   "sleep", "0.1",  "mousemove",
                    "640",       "104", "sleep", "0.05",  "mousemove", "640",       "110", "sleep", "0.05", "mousemove",
                    "640",       "118", "sleep", "0.3",   "mousemove", "500",       "300", "sleep", "0.1",  "mousemove",
                    "350",       "450", "sleep", "0.1",   "mousemove", "250",       "550", "sleep", "0.4",  "mousemove",
                    "252",       "552", "sleep", "0.6",   "mousemove", "254",       "554", "sleep", "0.6",  "mouseup",
                    "1"});
    ASSERT_NE(hand, nullptr);

    QByteArray received;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            QFile file(report);
            if (file.open(QIODevice::ReadOnly)) received = file.readAll();
            return !received.isEmpty() && !paper.ripped();
        },
        std::chrono::seconds(20)))
        << "nothing was dropped";
    watch.stop();
    if (!dragging.isNull()) test::saveGrab("dragging", dragging);
    test::saveGrab("dropped", x().grabRoot());

    // The receiver got the print's file: a PNG of the sheet at three pixels a dot, (444 + 24) × 3 wide.
    const QList<QByteArray> fields = received.trimmed().split('\t');
    ASSERT_EQ(fields.size(), 2) << received.toStdString();
    EXPECT_EQ(QString::fromUtf8(fields[0]), dragFile);
    EXPECT_TRUE(fields[1].startsWith("1404x")) << fields[1].toStdString();
    EXPECT_TRUE(QFileInfo(QString::fromUtf8(fields[0])).fileName().endsWith(" Stripes.png"));
    // A copy leaves our file where it is; the print is gone from the paper, which hides.
    EXPECT_TRUE(QFileInfo::exists(dragFile));
    EXPECT_TRUE(paper.strip().isEmpty());
    EXPECT_FALSE(paper.panel()->isVisible());
    EXPECT_TRUE(followed) << "the sheet did not follow the pointer";
    EXPECT_FALSE(dragging.isNull()) << "the drag never came over the receiver";
}

} // namespace
} // namespace quillop
