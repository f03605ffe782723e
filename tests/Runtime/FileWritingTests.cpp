#include "Runtime/FileWriting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

    // Through a link, as a settings file kept elsewhere is: the file it names is kept, not the link.
    const QString kept = dir.filePath("elsewhere.conf");
    put(kept, "big");
    const QString link = dir.filePath("Quillop.conf");
    ASSERT_TRUE(QFile::link(kept, link));
    ASSERT_TRUE(keepFileAs(link, link + ".unreadable", 100).written());
    ASSERT_TRUE(writeFileAtomically(link, "new").written());
    EXPECT_FALSE(QFileInfo(link + ".unreadable").isSymLink());
    EXPECT_EQ(bytesOf(link + ".unreadable"), "big");
    EXPECT_EQ(bytesOf(kept), "new");
}

timespec changedAt(const QString& path) {
    struct stat file {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &file), 0) << path.toStdString();
    return file.st_mtim;
}

void setChangedAt(const QString& path, timespec time) {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// What writes killed before their end left goes: files and scratch folders of the writes' own names, changed before
// the start. A name that a person could have given, a link, and anything changed since the start stay.
TEST(FileWriting, LeftoversOfKilledWritesGoOnlyWhenOlderThanTheStart) {
    QTemporaryDir dir;
    const timespec start = fileClockNow();
    const timespec before{start.tv_sec - 60, start.tv_nsec};
    const timespec justBefore =
        start.tv_nsec > 0 ? timespec{start.tv_sec, start.tv_nsec - 1} : timespec{start.tv_sec - 1, 999'999'999};
    const timespec after{start.tv_sec + 1, start.tv_nsec};
    enum class Kind { file, folder, link };
    struct Entry {
        const char* name;
        Kind kind;
        timespec changed;
        bool removed;
    };
    const Entry entries[] = {
        {"history.json.tmp-Ab12Cd", Kind::file, before, true},
        {"0A1B2C3D-0000-4000-8000-00000000000F.png.tmp-zZ9yY8", Kind::file, justBefore, true},
        {"Quillop.conf.tmp-Qw3rTy", Kind::folder, before, true},
        {"pins.json.tmp-Ab12Ce", Kind::file, start, false},
        {"pins.json.tmp-Ab12Cf", Kind::file, after, false},
        {"Quillop.conf.tmp-Qw3rTz", Kind::folder, after, false},
        {"history.json.backup", Kind::file, before, false},
        {"history.json.Ab12Cd", Kind::file, before, false},
        {"history.json.tmp-Ab12C", Kind::file, before, false},
        {"history.json.tmp-Ab12Cd7", Kind::file, before, false},
        {"history.json.tmp-Ab_2Cd", Kind::file, before, false},
        {".tmp-Ab12Cd", Kind::file, before, false},
        {"history.json", Kind::file, before, false},
        {"link.tmp-Ab12Cd", Kind::link, before, false},
    };
    for (const Entry& entry : entries) {
        const QString path = dir.filePath(entry.name);
        switch (entry.kind) {
        case Kind::file:
            put(path, "x");
            break;
        case Kind::folder:
            // As a killed settings write leaves its scratch folder.
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
            put(path + "/1.ini", "[General]\nsimulate=true\n");
            put(path + "/1.ini.lock", "");
            break;
        case Kind::link:
            ASSERT_TRUE(QFile::link(dir.filePath("history.json"), path));
            break;
        }
        setChangedAt(path, entry.changed);
    }

    EXPECT_EQ(removeLeftoverTemporaries(dir.path(), start), 3);
    for (const Entry& entry : entries)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(entry.name)) || QFileInfo(dir.filePath(entry.name)).isSymLink(),
                  !entry.removed)
            << entry.name;
    EXPECT_EQ(bytesOf(dir.filePath("history.json")), "x");
    EXPECT_EQ(removeLeftoverTemporaries(dir.filePath("missing"), start), 0);
}

// A file written after the start never looks older than it: the start is taken from the clock that the file system
// stamps times with, which can lag the precise clock by a tick.
TEST(FileWriting, AFileWrittenAfterTheStartIsNeverOlderThanIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("written");
    for (int n = 0; n < 500; ++n) {
        const timespec start = fileClockNow();
        put(path, QByteArray::number(n));
        ASSERT_FALSE(isBefore(changedAt(path), start)) << n;
    }
}

// The new file of a write and a scratch folder are of the names that a start after a crash removes; a scratch
// folder goes with what is in it.
TEST(FileWriting, TemporaryNamesAreTheWritesOwn) {
    QTemporaryDir dir;
    const QString settings = dir.filePath("Quillop.conf");
    QString made;
    {
        const ScratchFolder scratch(settings);
        made = scratch.path();
        ASSERT_FALSE(made.isEmpty()) << scratch.failure();
        EXPECT_EQ(QFileInfo(made).dir(), QDir(dir.path()));
        EXPECT_TRUE(QFileInfo(made).fileName().startsWith("Quillop.conf.tmp-"));
        EXPECT_TRUE(isTemporaryName(QFileInfo(made).fileName()));
        EXPECT_FALSE((QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::ReadOther)).toInt());
        put(made + "/1.ini", "x");
        EXPECT_NE(ScratchFolder(settings).path(), made);
    }
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());

    const ScratchFolder nowhere(dir.filePath("missing/Quillop.conf"));
    EXPECT_TRUE(nowhere.path().isEmpty());
    EXPECT_EQ(nowhere.failure(), "No such file or directory");
}

} // namespace
