/*
 * Keeps long expected texts in files among the fixtures, so a test passes only a name and the text
 * it produced.
 */
#pragma once

#include "Paint/StrikeFixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <string>

namespace quillop::test {

// Compares with the golden text of that name; QUILLOP_UPDATE_GOLDENS=1 writes it instead.
inline void expectGolden(const std::string& name, const std::string& text) {
    const QString path = QString::fromStdString(fixturePath("goldens/" + name + ".txt"));
    QFile file(path);
    // Only the variable's presence counts, so even the value 0 rewrites the file, and nothing is
    // compared.
    if (std::getenv("QUILLOP_UPDATE_GOLDENS")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(QByteArray::fromStdString(text));
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden " << path.toStdString();
    EXPECT_EQ(text, file.readAll().toStdString()) << "golden " << name;
}

} // namespace quillop::test
