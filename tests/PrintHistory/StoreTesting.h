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

} // namespace quillop::test
