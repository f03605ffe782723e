// The desktop entries the application writes and reads: the program an entry starts, the links' handler beside
// an installed launcher, and a login item that follows the program.
#include "Quillop/Hub/HubDesktopEntry.h"
#include "Quillop/Shell/DesktopEntryFile.h"
#include "Quillop/Shell/LauncherEntry.h"
#include "Quillop/Shell/LoginItem.h"

#include "Quillop/Shell/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

namespace quillop {
namespace {

using test::contents;
using test::writeFile;

TEST(DesktopEntry, ReadsBackTheProgramOfAnExecLine) {
    for (const QString& program :
         {QStringLiteral("/usr/bin/quillop"), QStringLiteral(R"(/opt/My "Apps"/50%/quillop\bin)"),
          QStringLiteral("/home/a b/$HOME/`x`/quillop"), QStringLiteral("/tmp/ü/quillop")}) {
        const QString exec = desktopExecArgument(program) + " %u";
        EXPECT_EQ(desktopExecProgram(exec), program) << exec.toStdString();
        // As the key's value in an entry, read back from its text.
        const QByteArray entry = launcherEntryText(program, true).toUtf8();
        EXPECT_EQ(desktopEntryValue(entry, "Exec"), exec);
    }
    EXPECT_EQ(desktopExecProgram("quillop %u"), "quillop");
    EXPECT_EQ(desktopExecProgram(R"("/unfinished %u)"), std::nullopt);
    EXPECT_EQ(desktopExecProgram("   "), std::nullopt);
    // Only the [Desktop Entry] group counts.
    EXPECT_EQ(desktopEntryValue("[Desktop Action New]\nExec=other\n[Desktop Entry]\nName=Quillop\n", "Exec"),
              std::nullopt);
    EXPECT_TRUE(isListedEntry(launcherEntryText("/usr/bin/quillop", true).toUtf8()));
    EXPECT_FALSE(isListedEntry(launcherEntryText("/usr/bin/quillop", false).toUtf8()));
}

// An installed launcher (here in a system data folder) takes the links for whichever Quillop runs: the hidden
// entry that an earlier run from the build folder left in the user's folder, which would hide the launcher from
// the menu, goes; nothing is written in its place.
TEST(DesktopEntry, AnInstalledLauncherServesTheLinksAndNoUserEntryHidesIt) {
    QTemporaryDir system;
    const QString program = QCoreApplication::applicationFilePath();
    const QString launcher = system.filePath("applications/" + launcherEntryFileName());
    ASSERT_TRUE(writeFile(launcher, launcherEntryText(program, true).toUtf8()));
    ASSERT_TRUE(writeFile(hubDesktopEntryPath(), hubDesktopEntryText("/old/build/quillop").toUtf8()));

    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", system.path().toUtf8() + ":/usr/share");
    EXPECT_TRUE(installHubDesktopEntry("/somewhere/else/quillop"));
    EXPECT_FALSE(QFile::exists(hubDesktopEntryPath()));
    EXPECT_EQ(contents(launcher), launcherEntryText(program, true).toUtf8());

    // A launcher whose program is gone serves nobody: the running program writes its own entry.
    ASSERT_TRUE(writeFile(launcher, launcherEntryText("/gone/quillop", true).toUtf8()));
    EXPECT_TRUE(installHubDesktopEntry("/somewhere/else/quillop"));
    EXPECT_EQ(contents(hubDesktopEntryPath()), hubDesktopEntryText("/somewhere/else/quillop").toUtf8());
    qputenv("XDG_DATA_DIRS", dataDirs);
    QFile::remove(hubDesktopEntryPath());
}

TEST(LoginItem, AnEnabledItemFollowsTheProgramAndADisabledOneStaysAsItIs) {
    const QString old = LoginItem::entryText("/old/build/quillop");
    LoginItem item("/usr/local/bin/quillop");
    QFile::remove(LoginItem::entryPath());
    item.followProgram();
    EXPECT_FALSE(QFile::exists(LoginItem::entryPath())) << "none is made";

    ASSERT_TRUE(writeFile(LoginItem::entryPath(), old.toUtf8() + "Hidden=true\n"));
    item.followProgram();
    EXPECT_EQ(contents(LoginItem::entryPath()), old.toUtf8() + "Hidden=true\n");

    ASSERT_TRUE(writeFile(LoginItem::entryPath(), old.toUtf8()));
    item.followProgram();
    EXPECT_EQ(contents(LoginItem::entryPath()), LoginItem::entryText("/usr/local/bin/quillop").toUtf8());
    EXPECT_TRUE(item.isEnabled());
    QFile::remove(LoginItem::entryPath());
}

// An entry is replaced whole, never rewritten where it lies: a desktop that reads it while it is written, or a
// hard link to it (a backup, a second folder), sees the old entry or the new one, never a mix or an empty file.
TEST(DesktopEntry, ARewrittenEntryIsANewFileAndAHardLinkKeepsTheOldOneWhole) {
    // No installed launcher anywhere: the links' handler is written to the user's folder.
    QTemporaryDir system;
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", system.path().toUtf8());
    struct Writer {
        const char* name;
        QString path;
        QByteArray old;
        std::function<void()> write;
        QByteArray written;
    };
    const QString program = "/usr/local/bin/quillop";
    const std::vector<Writer> writers{
        {"login item", LoginItem::entryPath(), LoginItem::entryText("/old/build/quillop").toUtf8(),
         [&program] { EXPECT_EQ(LoginItem(program).enable(), std::nullopt); }, LoginItem::entryText(program).toUtf8()},
        {"login item following the program", LoginItem::entryPath(),
         LoginItem::entryText("/old/build/quillop").toUtf8(), [&program] { LoginItem(program).followProgram(); },
         LoginItem::entryText(program).toUtf8()},
        {"links' handler", hubDesktopEntryPath(), hubDesktopEntryText("/old/build/quillop").toUtf8(),
         [&program] { EXPECT_TRUE(installHubDesktopEntry(program)); }, hubDesktopEntryText(program).toUtf8()},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        ASSERT_TRUE(writeFile(writer.path, writer.old));
        // Beside the entry: a hard link stays on its file system.
        const QString link = writer.path + ".held";
        ASSERT_EQ(::link(QFile::encodeName(writer.path).constData(), QFile::encodeName(link).constData()), 0);

        writer.write();
        EXPECT_EQ(contents(writer.path), writer.written);
        EXPECT_EQ(contents(link), writer.old) << "the old file was written over";
        QFile::remove(writer.path);
        QFile::remove(link);
    }
    qputenv("XDG_DATA_DIRS", dataDirs);
}

} // namespace
} // namespace quillop
