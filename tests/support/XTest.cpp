#include "support/XTest.h"

#include <QDir>
#include <QGuiApplication>
#include <QWindow>

namespace quillop::test {

void XTest::flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // A round trip: the server has handled every request this process sent before it answers.
    QGuiApplication::sync();
}

// X moves the keyboard to a popup in two events, out of the window that had it and into the popup. Qt's reader
// thread can hand the first to the main thread before it has queued the second, and Qt takes a focus that went
// out and did not come back within 0.1 s for the application left behind, which closes every popup. A case that
// then runs a program (xwininfo, xwd, xdotool) before handling events again lets that 0.1 s pass on a loaded
// machine with the second event still waiting: the popup closes under it. So it first waits, handling events,
// until the popup holds the keyboard.
bool XTest::waitForPopup(const QWidget& popup) {
    return waitUntil([&] {
        flush();
        return popup.isVisible() && popup.windowHandle() != nullptr &&
               QGuiApplication::focusWindow() == popup.windowHandle();
    });
}

bool XTest::showAndWait(QWidget& widget) {
    widget.show();
    const bool shown = waitUntil(
        [&] { return widget.windowHandle() && widget.windowHandle()->isExposed() && x().isViewable(widget.winId()); });
    // Exposed windows paint at once; what they painted is then flushed to the server.
    flush();
    return shown;
}

QString saveGrab(const QString& name, const QImage& image) {
    QString prefix;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        prefix = QString("%1.%2-").arg(test->test_suite_name(), test->name()).replace('/', '_');
    const QDir folder(QStringLiteral(QUILLOP_GRABS_DIR));
    folder.mkpath(".");
    const QString path = folder.filePath(prefix + name + ".png");
    if (!image.save(path)) ADD_FAILURE() << "cannot save the grab " << path.toStdString();
    return path;
}

} // namespace quillop::test
