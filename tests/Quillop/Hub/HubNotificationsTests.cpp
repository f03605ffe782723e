/*
 * Checks hub notifications in two stages. The first tests look at the content built for a print
 * and at the shrunken picture, with no bus involved. The fixture's tests then run a
 * HubNotifications object against a mock service in another process: posts are checked in the
 * service's log, and signals sent back by the service are checked through the callbacks and
 * delivered(). Replies and signals need the event loop, so those tests wait with waitUntil instead
 * of checking at once.
 */
#include "Quillop/Hub/HubNotifications.h"

#include "Quillop/Hub/HubNotificationImage.h"
#include "Quillop/support/PrivateSessionBus.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>

namespace quillop {
namespace {

using Action = HubNotificationContent::Action;

TEST(HubNotificationContent, WaitingPrintsOfMembersAndGuests) {
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> reason;
        bool guest;
        std::string subtitle;
        std::string body;
        std::string category;
        size_t actions;
    };
    // A title becomes the subtitle, which is empty without one; a reason replaces the general
    // sentence in the body. Guests have a category of their own, because the actions hang on the
    // category and a guest's print offers neither "always" nor "block".
    const Case cases[] = {
        {"Milk", std::nullopt, false, "Milk", "Waiting for your approval.", "hub-waiting", 4},
        {std::nullopt, "first print from them.", true, "", "Waiting: first print from them..", "hub-waiting-guest", 2},
        {std::nullopt, "new sender", false, "", "Waiting: new sender.", "hub-waiting", 4},
    };
    for (const Case& c : cases) {
        const auto content = hubWaitingContent({"p/1", "Ann", c.guest, c.title, c.reason});
        EXPECT_EQ(content.requestIdentifier, "hub-waiting-p/1");
        EXPECT_EQ(content.title, "Ann wants to print");
        EXPECT_EQ(content.subtitle, c.subtitle);
        EXPECT_EQ(content.body, c.body);
        EXPECT_EQ(content.category, c.category);
        EXPECT_EQ(content.printId, "p/1");
        EXPECT_TRUE(content.sound);
        ASSERT_EQ(content.actions.size(), c.actions);
    }
    EXPECT_EQ(
        hubNotificationActions("hub-waiting"),
        (std::vector<Action>{
            {"print", "Print"}, {"deny", "Deny"}, {"always", "Always Print from Sender"}, {"block", "Block Sender"}}));
    EXPECT_EQ(hubNotificationActions("hub-waiting-guest"), (std::vector<Action>{{"print", "Print"}, {"deny", "Deny"}}));
    EXPECT_TRUE(hubNotificationActions("hub-printed").empty());
}

TEST(HubNotificationContent, PrintedPrints) {
    const auto printed = hubPrintedContent({"a", "Milk", "From Ann via Slack", false});
    // The escapes are the UTF-8 bytes of the curly quotes U+201C and U+201D, which the test on the
    // bus expects again in the service's log.
    EXPECT_EQ(printed.title, "Printed \xe2\x80\x9cMilk\xe2\x80\x9d");
    EXPECT_EQ(printed.body, "From Ann via Slack");
    EXPECT_EQ(printed.requestIdentifier, "hub-printed-a");
    EXPECT_EQ(printed.category, "hub-printed");
    EXPECT_FALSE(printed.sound);
    // Without a print id there is nothing to decide on, which fits the empty action list of this
    // category.
    EXPECT_FALSE(printed.printId);
    EXPECT_EQ(hubPrintedContent({"b", std::nullopt, "From Bo", true}).title, "Simulated a print");
}

TEST(HubNotificationImage, DecodesAndShrinksPrintsAndRefusesOtherBytes) {
    QImage print(384, 2000, QImage::Format_Grayscale8);
    print.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(print.save(&buffer, "PNG"));
    const auto image = hubNotificationImage(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height, 512);
    // The height is capped at 512 and the width follows in proportion: 384 * 512 / 2000 is 98.3,
    // cut to 98 by the integer division.
    EXPECT_EQ(image->width, 384 * 512 / 2000);
    // Every row takes the full stride, the last one included.
    EXPECT_EQ(image->data.size(), image->rowStride * image->height);
    EXPECT_FALSE(hubNotificationImage("not a picture"));
    // 40 bytes hold the PNG signature (8) and the whole header chunk (25) but no pixels, so a
    // picture whose size can be read is still refused when its data is cut off.
    EXPECT_FALSE(hubNotificationImage(png.left(40)));
}

HubPrint hubPrint(std::string id, std::string sender, std::optional<bool> guest, std::optional<std::string> title) {
    HubPrint print;
    print.id = std::move(id);
    print.from.name = std::move(sender);
    print.from.guest = guest;
    print.title = std::move(title);
    return print;
}

// Against python3-dbusmock's notification service on a bus of the test's own; the service logs every call.
class HubNotificationsOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning());
        // Opened before the service starts, because a QTemporaryFile has no file name until then
        // and the name goes on the service's command line.
        ASSERT_TRUE(log.open());
        ASSERT_NE(bus.start("/usr/bin/python3",
                            QStringList{"-m", "dbusmock", "--template", "notification_daemon", "-l", log.fileName()}),
                  nullptr);
        ASSERT_TRUE(bus.waitForName("org.freedesktop.Notifications"));
    }

    // Runs the event loop in turns of at most 20 ms until the condition holds, and gives up after
    // 10 seconds. Sleeping instead would not do: D-Bus replies and signals for objects of this
    // thread are delivered by its event loop.
    static bool waitUntil(const std::function<bool()>& condition) {
        QDeadlineTimer deadline(10000);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Reads the whole log afresh on each call, through a file object of its own, so what the
    // service has added since the last call is included.
    QString calls() {
        QFile file(log.fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    // Makes the mock service itself emit ActionInvoked, as if the user had clicked. The signature
    // "us" is an unsigned id and a string, so the id has to stay a uint. A failed ASSERT in here
    // ends only this helper, not the test that called it.
    void emitAction(uint id, const QString& action) {
        QDBusMessage message =
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                           "org.freedesktop.DBus.Mock", "EmitSignal");
        message << QString("org.freedesktop.Notifications") << QString("ActionInvoked") << QString("us")
                << QVariantList{id, action};
        const QDBusMessage answer = bus.connect("quillop-test-mock").call(message, QDBus::Block, 5000);
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    }

    test::PrivateSessionBus bus;
    QTemporaryFile log;
};

TEST_F(HubNotificationsOnBus, ActionsArriveAndPostsReplaceAndWithdraw) {
    HubNotifications notifications(bus.connect("quillop-notifications"));
    std::vector<std::pair<std::string, std::string>> decisions;
    int inboxOpened = 0;
    notifications.onDecide = [&](const std::string& print, HubDecision decision) {
        decisions.emplace_back(print, std::string(rawValue(decision)));
    };
    notifications.onOpenInbox = [&] { ++inboxOpened; };
    notifications.requestPermission();

    // A few rows: the notification service logs every byte of the picture as text, slowly on a loaded machine.
    QImage picture(384, 8, QImage::Format_Grayscale8);
    picture.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    // Both posts for "abc" go out with no wait between them, so the second must replace the first
    // even if the service's answer with the first id has not been handled yet.
    notifications.postWaiting(hubPrint("abc", "Ann & Co", false, "Milk"), png);
    notifications.postWaiting(hubPrint("abc", "Ann & Co", false, "Milk & eggs"), png);
    notifications.postPrinted(hubPrint("old", "Bo", false, "Tea"), false);
    // Three posts make two notifications, since both posts for "abc" share one request identifier.
    ASSERT_TRUE(waitUntil([&] { return notifications.delivered().size() == 2; }));
    EXPECT_EQ(notifications.delivered(), (std::set<std::string>{"hub-waiting-abc", "hub-printed-old"}));
    ASSERT_TRUE(waitUntil([&] { return calls().count("Notify") == 3; }));
    // The body contains line breaks itself, so a break ends an entry only when a timestamp such as
    // "12.345 " follows. The lookahead leaves that timestamp in the next entry.
    const QStringList notifies = calls().split(QRegularExpression("\n(?=\\d+\\.\\d+ )")).filter(" Notify ");
    ASSERT_EQ(notifies.size(), 3);
    // The 0 after the program's name means that no notification is replaced. In the picture, 1536
    // is the row stride, 384 pixels of 4 bytes; then come alpha, 8 bits per sample and 4 channels.
    // At 8 rows it is far below the height limit and keeps its size.
    EXPECT_TRUE(notifies[0].contains("Notify \"Quillop\" 0 \"\" \"Ann & Co wants to print\" \"Milk\nWaiting for your "
                                     "approval.\" [\"default\", \"\", \"print\", \"Print\", \"deny\", \"Deny\", "
                                     "\"always\", \"Always Print from Sender\", \"block\", \"Block Sender\"] "
                                     "{\"category\": \"x-quillop.hub-waiting\", \"image-data\": "
                                     "dbus.Struct((dbus.Int32(384), dbus.Int32(8), dbus.Int32(1536), "
                                     "dbus.Boolean(True), dbus.Int32(8), dbus.Int32(4), dbus.Array([dbus.Byte(0)"))
        << notifies[0].left(600).toStdString();
    // The second post of the same print replaced the first one's notification (the service's id 1); the body
    // is markup for this service, so the hub's texts in it are escaped.
    EXPECT_TRUE(notifies[1].contains("Notify \"Quillop\" 1 \"\" \"Ann & Co wants to print\" \"Milk &amp; eggs\n"))
        << notifies[1].left(200).toStdString();
    // A new notification again, hence the 0, with no actions. The content's missing sound arrives
    // as the suppress-sound hint, and the last 0 is the timeout, meaning that the notification
    // does not expire.
    EXPECT_TRUE(notifies[2].contains("Notify \"Quillop\" 0 \"\" \"Printed \u201cTea\u201d\" \"From Bo\" [] "
                                     "{\"category\": \"x-quillop.hub-printed\", \"suppress-sound\": True} 0"))
        << notifies[2].toStdString();

    // The replacing post kept id 1, so the printed print, though posted third, has id 2.
    emitAction(1, "always");
    emitAction(1, "default");
    emitAction(2, "default"); // a printed print's notification opens nothing
    emitAction(99, "print");  // not one of ours
    // Of the four signals, "always" on id 1 makes the one decision and "default" on id 1 opens the
    // inbox once.
    ASSERT_TRUE(waitUntil([&] { return inboxOpened == 1 && decisions.size() == 1; }));
    EXPECT_EQ(decisions, (std::vector<std::pair<std::string, std::string>>{{"abc", "always"}}));

    // Withdrawing keeps printed prints' notifications.
    notifications.removeStale({});
    // An empty set means that no print waits any more. delivered() must have dropped "abc" when
    // removeStale returns, while the call to the service may reach its log later, hence the wait
    // that follows.
    EXPECT_EQ(notifications.delivered(), std::set<std::string>{"hub-printed-old"});
    ASSERT_TRUE(waitUntil([&] { return calls().contains("CloseNotification 1"); }));
    EXPECT_FALSE(calls().contains("CloseNotification 2"));
}

TEST_F(HubNotificationsOnBus, TheServiceClosingANotificationForgetsIt) {
    HubNotifications notifications(bus.connect("quillop-notifications"));
    notifications.postWaiting(hubPrint("x", "Ann", true, std::nullopt), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return notifications.delivered().size() == 1; }));
    // Sent over another connection, like a call from some other client, so the HubNotifications
    // object has to learn of the closing from the service.
    QDBusMessage close =
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                       "org.freedesktop.Notifications", "CloseNotification");
    close << 1;
    bus.connect("quillop-test-user").call(close, QDBus::Block, 5000);
    ASSERT_TRUE(waitUntil([&] { return notifications.delivered().empty(); }));
}

} // namespace
} // namespace quillop
