#pragma once

// Shared fixtures of the store tests: a private folder, distinct pictures and a look at the files.

#include "PrintRendering/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace quillop::test {

// Rows whose picture differs for every n: a diagonal starting at dot n.
inline std::vector<Scanline> picture(int n, int count = 12) {
    std::vector<Scanline> rows;
    for (int r = 0; r < count; ++r) rows.emplace_back([&](int x) { return x == (n + r) % Scanline::width; });
    return rows;
}

inline PrintJob jobOf(int n, std::string title = "Print") {
    return PrintJob{std::move(title), picture(n), PrintSource::menu, std::nullopt, std::nullopt};
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QStringList pngFiles(const QString& folder) {
    return QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name);
}

inline QJsonArray indexArray(const QString& path) {
    return QJsonDocument::fromJson(fileBytes(path)).array();
}

// A file's time of its last change, as the file system keeps it.
inline timespec fileTime(const QString& path) {
    struct stat file {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0) << path.toStdString();
    return file.st_mtim;
}

// Gives a file the time of a change at `time`, moved by `seconds` and `nanoseconds`.
inline void setFileTime(const QString& path, timespec time, long long seconds, long nanoseconds = 0) {
    time.tv_sec += time_t(seconds);
    time.tv_nsec += nanoseconds;
    time.tv_sec += time.tv_nsec / 1'000'000'000;
    time.tv_nsec %= 1'000'000'000;
    if (time.tv_nsec < 0) {
        time.tv_nsec += 1'000'000'000;
        --time.tv_sec;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

} // namespace quillop::test
