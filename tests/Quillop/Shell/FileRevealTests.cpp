// Showing files in the file manager: several files in one call to the desktop's FileManager1 service, or the
// folder opened when no such service answers. A file manager of the test's own on a private session bus.
#include "Quillop/Shell/FileReveal.h"
#include "Quillop/support/PrivateSessionBus.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDesktopServices>
#include <QObject>

namespace quillop {
namespace {

class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
    QStringList startupIds;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId) {
        shown << uris;
        startupIds << startupId;
    }
};

// Where QDesktopServices sends file URLs during a test.
class OpenedUrls final : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(FileReveal, ShowsSeveralFilesInOneCallElseOpensTheirFolder) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    OpenedUrls urls;
    const QUrl folder = QUrl::fromLocalFile("/tmp/Quillop/History");
    const std::vector<QUrl> files = {QUrl::fromLocalFile("/tmp/Quillop/History/A B.png"),
                                     QUrl::fromLocalFile("/tmp/Quillop/History/C.png")};

    // Nobody serves FileManager1 yet: the folder opens.
    QDBusConnection caller = bus.connect("caller");
    revealFiles(files, folder, caller);
    ASSERT_TRUE(test::waitUntil([&] { return !urls.opened.isEmpty(); }));
    EXPECT_EQ(urls.opened, QList<QUrl>{folder});

    QDBusConnection service = bus.connect("file-manager");
    FakeFileManager manager;
    ASSERT_TRUE(
        service.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
    revealFiles(files, folder, caller);
    ASSERT_TRUE(test::waitUntil([&] { return !manager.shown.isEmpty(); }));
    // Both files in one window, as URIs with their spaces encoded; the folder is not opened again.
    const QStringList both = {"file:///tmp/Quillop/History/A%20B.png", "file:///tmp/Quillop/History/C.png"};
    EXPECT_EQ(manager.shown, QList<QStringList>{both});
    EXPECT_EQ(urls.opened.size(), 1);
}

} // namespace
} // namespace quillop

#include "FileRevealTests.moc"
