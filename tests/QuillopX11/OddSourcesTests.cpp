// What a paste or a drop brings in from sources that behave oddly, on the Image page: a FIFO named on the
// clipboard or dropped (nothing ever writes to it), an owner that sends its picture in pieces without end, fast or
// slowly, and one whose picture is no picture. The window answers throughout, the status line says why nothing came,
// what a paste said goes with the next paste, and the built application ends on SIGTERM while it pastes a FIFO.
#include "ComposeTesting.h"
#include "Quillop/MainWindow/Compose/ClipboardOffer.h"
#include "Quillop/MainWindow/Compose/ImagePage.h"
#include "Quillop/MainWindow/Compose/PicturePlaceholder.h"
#include "Quillop/MainWindow/MessageText.h"
#include "TopLevelWindows.h"
#include "support/ClipboardOwner.h"
#include "support/EndlessClipboardOwner.h"
#include "support/NamedPipe.h"
#include "support/OversizedPictures.h"
#include "support/ProcessMemory.h"
#include "support/WrittenFile.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include <csignal>

namespace quillop {
namespace {

using namespace std::chrono_literals;
using Message = AppModel::Message;
using Tab = AppModel::Tab;
using Steady = std::chrono::steady_clock;

const QString program = QStringLiteral(QUILLOP_APP_PROGRAM);

// Long after any bound that the window is held to: a FIFO that is still being read by then is let go, so that a
// window that waits on it fails the test rather than hangs it.
constexpr auto fifoReleased = 20s;
// A window that answers shows the page clicked well within this, on a loaded machine too; one that waits on a FIFO
// shows it only once the FIFO is let go.
constexpr auto answerBound = 10s;

Message refused(const QString& name) {
    return {name.toStdString() + " isn't an image or a text file.", true};
}

class OddSourcesX : public test::ComposeX {
protected:
    QAbstractButton& placeholderPaste() { return pageAs<ImagePage>().placeholder()->paste(); }
    // A list of files as a file manager puts it on the clipboard.
    QString fileList(const QUrl& file) {
        return test::writtenFile(folder, "files", file.toEncoded() + "\r\n").toLocalFile();
    }

    QTemporaryDir folder;
};

// A FIFO, a picture's or a text's by its name, named by the clipboard's owner or dropped on the page: History
// answers a click that comes right after, the status line says that it is no image or text file, and nothing
// opened it.
TEST_F(OddSourcesX, AFifoPastedOrDroppedIsRefusedAndTheWindowAnswersMeanwhile) {
    openWindow(Tab::image);
    AppModel& m = fakes.model();
    struct Case {
        QString name;
        bool dropped;
    };
    for (const auto& [name, dropped] :
         {Case{"pipe.png", false}, Case{"pipe.txt", false}, Case{"pipe.png", true}, Case{"pipe.txt", true}}) {
        SCOPED_TRACE(name.toStdString() + (dropped ? " dropped" : " pasted"));
        m.setTab(Tab::image);
        m.setMessage(std::nullopt);
        test::NamedPipe fifo(folder.filePath(name), fifoReleased);
        ASSERT_TRUE(fifo.isValid());
        std::optional<test::ClipboardOwner> owner;
        if (dropped) {
            Drag drag;
            drag.data.setUrls({fifo.url()});
            ASSERT_TRUE(enter(drag, *page(), page()->rect().center()));
            EXPECT_TRUE(drop(drag));
        } else {
            owner.emplace(x(), fileList(fifo.url()), "text/uri-list");
            ASSERT_TRUE(owner->holds()) << "xclip never held the clipboard";
            click(pageAs<ImagePage>().paste());
        }

        const auto clicked = Steady::now();
        show("History");
        ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::history; }, 60s));
        EXPECT_LT(Steady::now() - clicked, answerBound) << "the window waited on the FIFO";
        ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }, 60s));
        EXPECT_EQ(m.message(), refused(name));
        EXPECT_FALSE(fifo.wasOpened()) << "the FIFO was opened";

        show("Image");
        ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::image; }));
        MessageText& said = pageAs<ImagePage>().placeholder()->message();
        EXPECT_TRUE(said.isVisible());
        EXPECT_EQ(said.text().toStdString(), refused(name).text);
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab(QString(dropped ? "dropped-" : "pasted-") + name, grab());
    }
}

// An owner that sends its picture in pieces without end: fast, the paste stops at its bound in bytes, with the
// application's memory never 100 MB above what it was before; slowly, it stops once the paste's bound in time has
// passed on the model's clock. Each time the status line says why and the paste leaves the owner. The earlier
// paste's word is gone as soon as the next paste starts, and an owner that answers then has its picture pasted.
TEST_F(OddSourcesX, AnOwnerThatSendsWithoutEndIsStoppedAndTheNextPasteWorks) {
    openWindow(Tab::image);
    AppModel& m = fakes.model();
    const test::ProcessMemory memory;
    {
        test::EndlessClipboardOwner fast(x(), "image/png", 200 * 1024, 0ms);
        ASSERT_TRUE(fast.holds()) << "the owner never held the clipboard";
        const long before = memory.residentKiB();
        long most = before;
        click(placeholderPaste());
        ASSERT_TRUE(test::waitUntil(
            [&] {
                most = std::max(most, memory.residentKiB());
                return m.message().has_value();
            },
            120s));
        EXPECT_LE(most - before, 100 * 1024) << "KiB taken above what the application held before";
        EXPECT_EQ(m.message(), (Message{"The clipboard holds too much to paste.", true}));
        EXPECT_GT(fast.piecesSent(), 100u);
        EXPECT_TRUE(test::waitUntil([&] { return fast.readerLeft(); })) << "the paste went on reading";
        EXPECT_FALSE(m.imageComposition().picture());
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("too-much", grab());
    }
    {
        test::EndlessClipboardOwner slow(x(), "image/png", 4096, 20ms);
        ASSERT_TRUE(slow.holds()) << "the owner never held the clipboard";
        click(placeholderPaste());
        ASSERT_TRUE(test::waitUntil([&] { return slow.piecesSent() >= 3; }, 60s)) << "the paste took no piece";
        EXPECT_EQ(m.message(), std::nullopt) << "the earlier paste's word outlived this paste";
        fakes.clock.advance(ClipboardOffer::pasteLimit);
        ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }));
        EXPECT_EQ(m.message(), (Message{"The clipboard's owner took too long.", true}));
        EXPECT_TRUE(test::waitUntil([&] { return slow.readerLeft(); })) << "the paste went on reading";
        EXPECT_FALSE(m.imageComposition().picture());
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("too-long", grab());
    }
    const QString picture = test::writtenFile(folder, "grey.png", test::storedGreyPng(40, 30)).toLocalFile();
    const test::ClipboardOwner owner(x(), picture);
    ASSERT_TRUE(owner.holds()) << "xclip never held the clipboard";
    click(placeholderPaste());
    ASSERT_TRUE(test::waitUntil([&] { return m.imageComposition().picture().has_value(); }, 60s));
    EXPECT_EQ(m.imageComposition().picture()->image.size(), QSize(40, 30));
    EXPECT_EQ(m.message(), std::nullopt);
    ASSERT_TRUE(waitPainted(window()));
    test::saveGrab("then-a-picture", grab());
}

// An owner that does not answer, then one whose "image/png" is no picture, then one that offers nothing a paste
// takes: the status line says that the owner didn't answer, then that the pasted image is no image, then nothing.
TEST_F(OddSourcesX, APictureThatDoesNotDecodeIsSaidAndAPastesWordGoesWithTheNextPaste) {
    openWindow(Tab::image);
    AppModel& m = fakes.model();
    const QString garbage = test::writtenFile(folder, "garbage", QByteArray(4096, '\x5a')).toLocalFile();
    {
        test::ClipboardOwner hung(x(), garbage);
        ASSERT_TRUE(hung.holds()) << "xclip never held the clipboard";
        ASSERT_TRUE(hung.stop());
        click(placeholderPaste());
        ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }, 60s));
        EXPECT_EQ(m.message(), (Message{"The clipboard's owner didn't answer.", true}));
    }
    {
        const test::ClipboardOwner owner(x(), garbage);
        ASSERT_TRUE(owner.holds()) << "xclip never held the clipboard";
        click(placeholderPaste());
        const Message unreadable{"Pasted image isn't an image or a text file.", true};
        ASSERT_TRUE(test::waitUntil([&] { return m.message() == unreadable; }, 60s)) << m.message()->text;
        MessageText& said = pageAs<ImagePage>().placeholder()->message();
        EXPECT_TRUE(said.isVisible());
        EXPECT_EQ(said.text().toStdString(), unreadable.text);
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("no-picture", grab());
    }
    const test::ClipboardOwner nothing(x(), garbage, "application/x-nothing-to-paste");
    ASSERT_TRUE(nothing.holds()) << "xclip never held the clipboard";
    click(placeholderPaste());
    EXPECT_TRUE(test::waitUntil([&] { return !m.message(); }, 60s)) << "the earlier paste's word outlived this paste";
    ASSERT_TRUE(waitPainted(window()));
    test::saveGrab("nothing-pasted", grab());
}

// The built application pastes a FIFO that the clipboard's owner names: its status line says why, and SIGTERM then
// ends it within 2 s while another paste of the FIFO is under way. (Where its sidebar's "Image" row, its "Paste"
// and its status line stand is found in a window of this process made as the application makes its own.)
TEST_F(OddSourcesX, SigtermEndsTheApplicationWhileItPastesAFifo) {
    test::NamedPipe fifo(folder.filePath("pipe.png"), fifoReleased);
    ASSERT_TRUE(fifo.isValid());
    const test::ClipboardOwner owner(x(), fileList(fifo.url()), "text/uri-list");
    ASSERT_TRUE(owner.holds()) << "xclip never held the clipboard";

    openWindow(Tab::image);
    ASSERT_TRUE(waitPainted(window()));
    const QPoint origin = window().mapToGlobal(QPoint(0, 0));
    const auto inWindow = [&](const QWidget& widget) {
        return QRect(widget.mapToGlobal(QPoint(0, 0)) - origin, widget.size());
    };
    QListWidget& rows = controller->view()->sidebar().list();
    const QPoint imageRow =
        rows.viewport()->mapToGlobal(rows.visualItemRect(rows.findItems("Image", Qt::MatchExactly).front()).center()) -
        origin;
    const QRect paste = inWindow(placeholderPaste());
    // The status line saying something moves the placeholder's lines.
    fakes.model().setMessage(refused("pipe.png"));
    ASSERT_TRUE(test::waitUntil([&] { return pageAs<ImagePage>().placeholder()->message().isVisible(); }));
    const QRect pasteAgain = inWindow(placeholderPaste());
    const QRect said = inWindow(pageAs<ImagePage>().placeholder()->message());
    const QSize size = window().size();
    controller.reset();
    flush();

    test::AppProcess app(program);
    ASSERT_TRUE(app.start(x().environment()));
    std::vector<test::XWindow> windows;
    ASSERT_TRUE(test::waitUntil([&] { return (windows = test::topLevelWindowsOf(x(), app.pid())).size() == 1; },
                                test::AppProcess::startLimit))
        << "no window at launch";
    ASSERT_TRUE(x().waitForViewable(windows.front()));
    const QString info = QString::fromUtf8(x().xwininfo({"-id", QString::number(windows.front())}).output);
    const auto number = [&](const char* label) {
        return QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info).captured(1).toInt();
    };
    const QPoint at(number("Absolute upper-left X"), number("Absolute upper-left Y"));
    ASSERT_EQ(QSize(number("Width"), number("Height")), size) << "the application's window is not the size measured";
    const auto clickAt = [&](QPoint point) {
        x().xdotool(
            {"mousemove", QString::number(at.x() + point.x()), QString::number(at.y() + point.y()), "click", "1"});
    };
    const auto statusLine = [&] { return x().grabRoot().copy(said.translated(at)); };

    // The Image page, then Paste: the status line comes.
    const QImage textPage = x().grabRoot().copy(paste.translated(at));
    clickAt(imageRow);
    ASSERT_TRUE(test::waitUntil([&] { return x().grabRoot().copy(paste.translated(at)) != textPage; }))
        << "the Image page never came";
    const QImage nothingSaid = statusLine();
    clickAt(paste.center());
    const bool answered = test::waitUntil([&] { return statusLine() != nothingSaid; }, answerBound);
    test::saveGrab("fifo-pasted", x().grabRoot());
    EXPECT_TRUE(answered) << "the status line never changed";

    // Paste once more, and SIGTERM.
    clickAt(pasteAgain.center());
    const auto terminated = Steady::now();
    app.stop();
    EXPECT_LT(Steady::now() - terminated, 2s) << "the application took this long to end";
    EXPECT_FALSE(fifo.wasOpened()) << "the FIFO was opened";
}

} // namespace
} // namespace quillop
