/*
 * Tests the text and the file of the hub's desktop entry, and how later launches find the one
 * already running. The instance tests put two HubInstance objects on one private bus: the first to
 * claim is told of links and activations through its callbacks, the second gets another and
 * forwards to it.
 */
#include "Quillop/Hub/HubDesktopEntry.h"
#include "Quillop/Hub/HubInstance.h"

#include "Quillop/support/PrivateSessionBus.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace quillop {
namespace {

TEST(HubDesktopEntry, HandlesQuillopLinksWithTheProgramQuoted) {
    // Two escapings stack: quoting puts a backslash before a quote or a backslash, then the
    // desktop file's string rule doubles each backslash. So a quote gains two backslashes, one
    // backslash becomes four, and % is doubled because a single one starts a field code such as
    // %u.
    const QString text = hubDesktopEntryText(R"(/opt/My "Apps"/50%/quillop\bin)");
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/quillop;\n"));
    EXPECT_TRUE(text.contains(R"(
Exec="/opt/My \\"Apps\\"/50%%/quillop\\\\bin" %u
)")) << text.toStdString();
}

TEST(HubDesktopEntry, IsWrittenIntoTheUsersDataFolderOnce) {
    const QString path = hubDesktopEntryPath();
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/"));
    ASSERT_TRUE(installHubDesktopEntry("/usr/bin/quillop"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), hubDesktopEntryText("/usr/bin/quillop"));
    file.close();
    const auto written = QFileInfo(path).lastModified();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Backdated by a minute, so that a rewrite shows in the modification time however coarse the
    // file system's clock is.
    ASSERT_TRUE(file.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(installHubDesktopEntry("/usr/bin/quillop"));
    EXPECT_EQ(QFileInfo(path).lastModified(), written.addSecs(-60)) << "an equal entry is left alone";
    ASSERT_TRUE(installHubDesktopEntry("/usr/local/bin/quillop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Exec=\"/usr/local/bin/quillop\" %u"));
}

TEST(HubInstance, LinksAreTheArgumentsThatAreNoOptions) {
    // The mid(1) drops "offscreen", which leaves the two links in their order as the expected
    // list.
    EXPECT_EQ(HubInstance::linksIn({"quillop", "-platform", "quillop://link?code=1", "quillop://link?code=2"}),
              (QStringList{"offscreen", "quillop://link?code=1", "quillop://link?code=2"}.mid(1)));
    EXPECT_TRUE(HubInstance::linksIn({"quillop"}).isEmpty());
}

TEST(HubInstance, ALaterLaunchHandsItsLinksToTheRunningOne) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    HubInstance running(bus.connect("quillop-first"));
    QStringList opened;
    int activated = 0;
    running.onOpenURL = [&](const QString& url) { opened << url; };
    running.onActivate = [&] { ++activated; };
    ASSERT_EQ(running.claim(), HubInstance::Claim::first);

    HubInstance later(bus.connect("quillop-later"));
    ASSERT_EQ(later.claim(), HubInstance::Claim::another);
    EXPECT_TRUE(later.forward({"quillop://link?code=a", "quillop://link?code=b"}));
    // The test runs no event loop of its own here, so the links must have arrived by the time
    // forward returns.
    EXPECT_EQ(opened, (QStringList{"quillop://link?code=a", "quillop://link?code=b"}));
    // Forwarding nothing still activates the running one; the count of 1 also shows that
    // forwarding links did not.
    EXPECT_TRUE(later.forward({}));
    EXPECT_EQ(activated, 1);
}

TEST(HubInstance, WithoutABusThereIsNoOneToAsk) {
    HubInstance alone(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "quillop-nowhere"));
    EXPECT_EQ(alone.claim(), HubInstance::Claim::noBus);
    QDBusConnection::disconnectFromBus("quillop-nowhere");
}

} // namespace
} // namespace quillop
