#pragma once

// The built application as its tests run it, as a user does: simulating, the local API on a port of its own (its
// settings written before it starts), and files of the test's own in its home.

#include "support/AppProcess.h"
#include "support/FreePort.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

namespace quillop::test {

class RunningApp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.isValid());
        port = freePort();
        ASSERT_NE(port, 0);
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        settings.setValue("simulate", "true");
        settings.setValue("serverEnabled", "true");
        settings.setValue("serverPort", QString::number(port));
    }

    // Starts the application and waits (bounded) until its server takes connections.
    bool launch() { return app.start() && app.waitForPort(port); }

    // A file of the test's own in the application's home; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(app.homePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    AppProcess app{QStringLiteral(QUILLOP_APP_PROGRAM)};
    int port = 0;
};

} // namespace quillop::test
