// Wake from sleep without logind: on a bus of the test's own, and with no bus at all.

#include "Quillop/Hub/SystemWake.h"
#include "Quillop/support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace quillop {
namespace {

void settle(int milliseconds = 300) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QDBusMessage prepareForSleep(bool sleeping) {
    QDBusMessage signal =
        QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    signal << sleeping;
    return signal;
}

TEST(SystemWakeTest, WithoutABusNothingIsWatched) {
    SystemWake wake(QDBusConnection("quillop-no-such-bus"));
    int wakes = 0;
    wake.onWake = [&] { ++wakes; };
    EXPECT_FALSE(wake.isWatching());
    settle(50);
    EXPECT_EQ(wakes, 0);
}

// A bus without logind: no wake is reported, and a look-alike signal from a peer that is not logind is ignored;
// once a peer owns logind's name, its wake (and only the wake) is reported.
TEST(SystemWakeTest, OnlyLogindsWakeCounts) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    int wakes = 0;
    {
        SystemWake wake(bus.connect("quillop-wake"));
        wake.onWake = [&] { ++wakes; };
        EXPECT_TRUE(wake.isWatching());
        QDBusConnection impostor = bus.connect("quillop-wake-impostor");
        ASSERT_TRUE(impostor.send(prepareForSleep(false)));
        settle();
        EXPECT_EQ(wakes, 0);

        QDBusConnection logind = bus.connect("quillop-wake-logind");
        ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));
        ASSERT_TRUE(bus.waitForName("org.freedesktop.login1"));
        settle();
        ASSERT_TRUE(logind.send(prepareForSleep(true)));
        ASSERT_TRUE(logind.send(prepareForSleep(false)));
        QDeadlineTimer deadline(5000);
        while (wakes == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle(100);
        EXPECT_EQ(wakes, 1);
    }
}

} // namespace
} // namespace quillop
