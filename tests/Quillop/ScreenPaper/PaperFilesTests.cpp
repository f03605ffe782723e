// Where the pictures of prints go: saved files named after the print and never overwritten, drag files in a
// folder only this user can reach, and the saved file shown by the desktop's file manager.
#include "FakeFileManager.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/ScreenPaper/PaperActions.h"
#include "Quillop/ScreenPaper/PaperDesktop.h"
#include "Quillop/support/PrivateSessionBus.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillop;

namespace {

PrintJob note(int rows) {
    std::vector<Scanline> lines;
    for (int i = 0; i < rows; ++i) lines.emplace_back([i](int x) { return (x + i) % 5 == 0; });
    return PrintJob{"Note", std::move(lines), PrintSource::api, std::string("Ann"), std::nullopt};
}

std::vector<std::uint8_t> bytes(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Names taken by files, folders and dangling links alike are passed over, and nothing already there changes.
TEST(PaperFilesTest, ASavedFileTakesTheFirstFreeNumberAndOverwritesNothing) {
    QTemporaryDir root;
    const QString folder = root.filePath("Documents/Quillop");
    const PaperActions::Saved first = PaperActions::saveFile(folder, "2024-05-01 09.30 Ann.png", bytes("one"));
    ASSERT_TRUE(first.file) << first.failure;
    EXPECT_EQ(*first.file, folder + "/2024-05-01 09.30 Ann.png");

    ASSERT_TRUE(QDir(folder).mkdir("2024-05-01 09.30 Ann 2.png"));
    ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + "/2024-05-01 09.30 Ann 3.png"));
    const PaperActions::Saved fourth = PaperActions::saveFile(folder, "2024-05-01 09.30 Ann.png", bytes("four"));
    ASSERT_TRUE(fourth.file) << fourth.failure;
    EXPECT_EQ(*fourth.file, folder + "/2024-05-01 09.30 Ann 4.png");
    EXPECT_EQ(contents(*first.file), "one");
    EXPECT_EQ(contents(*fourth.file), "four");
    EXPECT_FALSE(QFileInfo::exists(folder + "/nowhere")) << "a link is never written through";

    const PaperActions::Saved noDocuments = PaperActions::saveFile(QString(), "x.png", bytes("x"));
    EXPECT_FALSE(noDocuments.file);
    EXPECT_FALSE(noDocuments.failure.empty());
}

struct DragCase {
    const char* name;
    bool runtimeFolder;
    // What stands at the temporary folder's "Quillop-<uid>" before the drag.
    enum class Before { nothing, openFolder, othersFolder } before;
    bool made;
};

// In the per-user runtime folder when there is one; else in a folder of the shared temporary folder that this
// user made and no one else can reach, never in one that someone else could have prepared.
TEST(PaperFilesTest, DragFilesGoOnlyWhereNoOtherUserCanReach) {
    const std::vector<DragCase> cases{
        {"the runtime folder", true, DragCase::Before::nothing, true},
        {"no runtime folder: a new private folder in the temporary folder", false, DragCase::Before::nothing, true},
        {"a folder there that others can open", false, DragCase::Before::openFolder, false},
        {"a folder there of another user", false, DragCase::Before::othersFolder, false},
    };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temporary = qgetenv("TMPDIR");
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before == DragCase::Before::othersFolder && ::geteuid() != 0) continue;
        QTemporaryDir tmp;
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        if (!c.runtimeFolder) qunsetenv("XDG_RUNTIME_DIR");
        const QString shared = tmp.filePath(QStringLiteral("Quillop-%1").arg(::geteuid()));
        if (c.before != DragCase::Before::nothing) {
            ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0755), 0);
            ::chmod(QFile::encodeName(shared).constData(), 0755);
            if (c.before == DragCase::Before::othersFolder) {
                ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
            }
        }

        const PrintJob job = note(50);
        const Date date{};
        const std::optional<QString> file = PaperActions::dragFile(job, date);
        qputenv("XDG_RUNTIME_DIR", runtime);
        if (temporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporary);

        ASSERT_EQ(file.has_value(), c.made);
        if (!file) {
            EXPECT_TRUE(QDir(shared).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
            continue;
        }
        const QString base = c.runtimeFolder ? QString::fromLocal8Bit(runtime) + "/Quillop" : shared;
        const QFileInfo info(*file);
        EXPECT_EQ(info.fileName().toStdString(),
                  PaperPicture::fileName("Note", "Ann", date, QTimeZone::systemTimeZone()));
        // A folder of its own, named by a new identifier.
        EXPECT_EQ(info.dir().absolutePath(), QDir(base).filePath(info.dir().dirName()));
        EXPECT_FALSE(QUuid::fromString(info.dir().dirName()).isNull());
        EXPECT_EQ(modeOf(base), 0700);
        EXPECT_EQ(modeOf(info.dir().absolutePath()), 0700);
        EXPECT_EQ(QImage(*file).size(), QSize(1404, (50 + 84) * 3));
        EXPECT_NE(PaperActions::dragFile(job, date), file) << "every drag gets a folder of its own";
        QDir(info.dir()).removeRecursively();
    }
}

// The saved file is shown by the file manager on the session bus; with none there, its folder is opened.
TEST(PaperFilesTest, TheFileManagerShowsTheSavedFileElseItsFolderOpens) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    std::vector<QUrl> opened;
    SystemPaperDesktop desktop(bus.connect("quillop-reveal"), [&](const QUrl& folder) { opened.push_back(folder); });

    desktop.reveal("/home/ann/Documents/Quillop/2024-05-01 09.30 Ann.png");
    ASSERT_TRUE(test::waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile("/home/ann/Documents/Quillop"));

    test::FakeFileManager manager;
    QDBusConnection managerBus = bus.connect("quillop-file-manager");
    ASSERT_TRUE(managerBus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerBus.registerService("org.freedesktop.FileManager1"));
    ASSERT_TRUE(bus.waitForName("org.freedesktop.FileManager1"));
    desktop.reveal("/home/ann/Documents/Quillop/2024-05-01 09.30 Ann 2.png");
    ASSERT_TRUE(test::waitUntil([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown,
              QStringList{QUrl::fromLocalFile("/home/ann/Documents/Quillop/2024-05-01 09.30 Ann 2.png").toString()});
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(opened.size(), 1u) << "nothing else opens when the file manager answers";
}

} // namespace
