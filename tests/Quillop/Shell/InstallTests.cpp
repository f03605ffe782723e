// Installing this build into a temporary prefix, as `make install` does into ~/.local: what lands where, what the
// desktop's tools make of the launcher entry, what the installed program does with the entries that start it,
// and an uninstall that removes exactly what was installed.
#include "Brand/Brand.h"
#include "Quillop/Shell/DesktopEntryFile.h"
#include "Quillop/Shell/LauncherEntry.h"
#include "support/AppProcess.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"

#include "Quillop/Shell/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <set>

namespace quillop {
namespace {

test::ToolResult run(const QString& program, const QStringList& arguments) {
    return test::runTool(program, arguments, QProcessEnvironment::systemEnvironment(), std::chrono::seconds(120));
}

using test::contents;
using test::writeFile;

// Every file under a folder.
std::set<QString> filesUnder(const QString& folder) {
    std::set<QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.insert(it.next());
    return files;
}

TEST(Install, PutsTheProgramItsLauncherAndIconsWhereTheDesktopFindsThemAndUninstallTakesExactlyThoseAway) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Where a user's ~/.local would be, by a path without symbolic links.
    const QString prefix = QDir(temporary.path()).canonicalPath() + "/local";
    // One component, so that its manifest is its own and a real install's manifest stays as it was.
    const auto [code, output] =
        run(QUILLOP_CMAKE, {"--install", QUILLOP_BUILD_DIR, "--prefix", prefix, "--component", "Quillop"});
    ASSERT_EQ(code, 0) << output.toStdString();
    const QString manifest = QStringLiteral(QUILLOP_BUILD_DIR) + "/install_manifest_Quillop.txt";
    std::set<QString> listed;
    for (const QByteArray& line : contents(manifest).split('\n'))
        if (!line.isEmpty()) listed.insert(QString::fromUtf8(line));

    const QString program = prefix + "/bin/quillop";
    const QString entry = prefix + "/share/applications/" + launcherEntryFileName();
    std::set<QString> expected{program, entry};
    for (const int size : {16, 32, 48, 64, 128, 256, 512}) {
        const QString icon =
            QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png").arg(prefix).arg(size).arg(launcherIconName());
        expected.insert(icon);
        const QImage drawn(icon);
        EXPECT_EQ(drawn.size(), QSize(size, size)) << icon.toStdString();
        EXPECT_EQ(
            drawn.convertToFormat(QImage::Format_ARGB32),
            QImage::fromData(QByteArray::fromStdString(*Brand::logoPNG(size))).convertToFormat(QImage::Format_ARGB32))
            << "the brand logo at " << size;
    }
    EXPECT_EQ(filesUnder(prefix), expected);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(QFileInfo(program).isExecutable());

    // The launcher as the desktop's own checker reads it, listed, and starting the installed program.
    const auto [valid, complaints] = run("desktop-file-validate", {entry});
    EXPECT_EQ(valid, 0) << complaints.toStdString();
    EXPECT_TRUE(complaints.trimmed().isEmpty()) << complaints.toStdString();
    const QByteArray launcher = contents(entry);
    EXPECT_TRUE(isListedEntry(launcher));
    const auto exec = desktopEntryValue(launcher, "Exec");
    ASSERT_TRUE(exec);
    EXPECT_EQ(desktopExecProgram(*exec), program);
    EXPECT_TRUE(exec->endsWith(" %u"));
    EXPECT_EQ(desktopEntryValue(launcher, "Icon"), launcherIconName());
    EXPECT_EQ(desktopEntryValue(launcher, "MimeType"), "x-scheme-handler/quillop;");
    EXPECT_EQ(desktopEntryValue(launcher, "Categories"), "Utility;");

    // The installed program, run by a user who ran Quillop from its build folder before and let it start at login.
    test::AppProcess app(program);
    ASSERT_TRUE(app.isValid());
    const QString hidden = app.homePath("data/applications/" + launcherEntryFileName());
    ASSERT_TRUE(writeFile(hidden, launcherEntryText("/old/build/quillop", false).toUtf8()));
    const QString autostart = app.homePath("config/autostart/" + launcherEntryFileName());
    ASSERT_TRUE(writeFile(autostart, "[Desktop Entry]\nType=Application\nName=Quillop\nExec=\"/old/build/quillop\"\n"));
    const int port = test::freePort();
    {
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        settings.setValue("serverEnabled", "true");
        settings.setValue("serverPort", QString::number(port));
    }
    QProcessEnvironment environment = test::AppProcess::headless();
    environment.insert("XDG_DATA_DIRS", prefix + "/share:/usr/share");
    ASSERT_TRUE(app.start(environment));
    ASSERT_TRUE(app.waitForPort(port));
    app.stop();
    EXPECT_FALSE(QFile::exists(hidden)) << "the old hidden entry would hide the installed launcher";
    EXPECT_EQ(contents(entry), launcher) << "the installed launcher is left as installed";
    EXPECT_EQ(desktopExecProgram(desktopEntryValue(contents(autostart), "Exec").value_or("")), program);

    // Uninstalled: every installed file goes, and nothing else.
    const QString kept = prefix + "/share/applications/other.desktop";
    ASSERT_TRUE(writeFile(kept, "[Desktop Entry]\n"));
    const auto [removed, said] = run(QUILLOP_CMAKE, {"-DMANIFEST=" + manifest, "-P", QUILLOP_UNINSTALL_SCRIPT});
    EXPECT_EQ(removed, 0) << said.toStdString();
    EXPECT_EQ(filesUnder(prefix), std::set<QString>{kept});
}

} // namespace
} // namespace quillop
