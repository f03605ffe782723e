#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace quillop::test {

// A file of the test's own with these bytes, as the URL that a file dialog or a drop gives for it.
inline QUrl writtenFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace quillop::test
