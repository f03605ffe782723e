#include "Runtime/FileWriting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillop;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Writes over an old file under a file size limit of 6,000 bytes, which stops a write part way as a full disk
// does (the limit's signal ignored, as the system then answers the write instead), and says on standard error
// how each write ended. Exits 0 only when every write ended as it must.
[[noreturn]] void writeUnderASizeLimit() {
    QTemporaryDir dir;
    const QString path = dir.filePath("index.json");
    const QByteArray old(100, 'o');
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size()) std::_Exit(2);
    file.close();

    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{6000, 6000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool right = true;
    // 8,000 bytes stay within the buffer of Qt's files, whose flush at the end stores 6,000 of them and reports no
    // error: QSaveFile then puts the cut file in place. 100,000 bytes are written at once, and cut as well.
    for (const qsizetype size : {8000, 100'000}) {
        const FileWrite written = writeFileAtomically(path, QByteArray(size, 'n'));
        std::fprintf(stderr, "%lld bytes: %s\n", static_cast<long long>(size),
                     written.written() ? "written" : written.failure.c_str());
        right = right && written.outcome == FileWrite::Outcome::failed && bytesOf(path) == old &&
                filesIn(dir.path()) == QStringList{"index.json"};
    }
    const FileWrite fits = writeFileAtomically(path, QByteArray(5000, 'f'));
    right = right && fits.written() && bytesOf(path) == QByteArray(5000, 'f');
    std::fprintf(stderr, "%s\n", right ? "as it must" : "wrong");
    std::fflush(stderr);
    dir.remove();
    std::_Exit(right ? 0 : 1);
}

TEST(FileWriting, AWriteCutShortFailsWithTheSystemsReasonAndLeavesTheOldFile) {
    EXPECT_EXIT(writeUnderASizeLimit(), ::testing::ExitedWithCode(0),
                "8000 bytes: File too large\n100000 bytes: File too large\nas it must");
}

TEST(FileWriting, ANewFileNeverTakesAnExistingName) {
    QTemporaryDir dir;
    const QString taken = dir.filePath("taken.png");
    put(taken, "old");
    const QString dangling = dir.filePath("dangling.png");
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dangling));

    for (const QString& path : {taken, dangling}) {
        EXPECT_EQ(writeFileAtomically(path, "new", ExistingFile::keep).outcome, FileWrite::Outcome::taken);
    }
    EXPECT_EQ(bytesOf(taken), "old");
    EXPECT_FALSE(QFile::exists(dir.filePath("nowhere")));

    const QString fresh = dir.filePath("fresh.png");
    EXPECT_TRUE(writeFileAtomically(fresh, "new", ExistingFile::keep).written());
    EXPECT_EQ(bytesOf(fresh), "new");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"dangling.png", "fresh.png", "taken.png"}));
}

TEST(FileWriting, ReplacingKeepsPermissionsAndFollowsLinks) {
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.conf");
    put(kept, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    const QString link = dir.filePath("link.conf");
    ASSERT_TRUE(QFile::link(kept, link));

    ASSERT_TRUE(writeFileAtomically(link, "new").written());
    EXPECT_EQ(bytesOf(kept), "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);

    // A new file is as the umask makes it.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(writeFileAtomically(dir.filePath("new.conf"), "x").written());
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("new.conf")).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0644u);

    // Nothing writes over a folder, and a failure says why in the system's words.
    QDir().mkpath(dir.filePath("folder"));
    EXPECT_EQ(writeFileAtomically(dir.filePath("folder"), "x").failure, "Is a directory");
    EXPECT_EQ(writeFileAtomically(dir.filePath("missing/file"), "x").failure, "No such file or directory");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"kept.conf", "link.conf", "new.conf"}));
}

TEST(FileWriting, ASecondNameKeepsTheBytesAsTheyWere) {
    QTemporaryDir dir;
    const QString index = dir.filePath("history.json");
    put(index, "[1, 2");
    const QString aside = index + ".unreadable";
    ASSERT_TRUE(keepFileAs(index, aside, 100).written());
    EXPECT_EQ(keepFileAs(index, aside, 100).outcome, FileWrite::Outcome::taken);
    ASSERT_TRUE(writeFileAtomically(index, "[]").written());
    EXPECT_EQ(bytesOf(aside), "[1, 2");
    EXPECT_EQ(bytesOf(index), "[]");
}

} // namespace
