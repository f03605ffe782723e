#pragma once

// A private bus with the fake BlueZ on it: two MXW01 printers (the weaker at -70 dBm, the stronger at -50) and one
// other device, all on the real clock, and a way to run the event loop until something holds.

#include "FakeBlueZ.h"
#include "FakeMXW01Printer.h"
#include "PrivateBus.h"

#include "PrinterBluetooth/PeripheralAddress.h"
#include "Runtime/RealClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quillop::test {

struct BlueZWorldOptions {
    bool publish = true;
    bool withAdapter = true;
};

class BlueZWorld {
public:
    static inline const QString weakAddress = QStringLiteral("C0:FF:EE:00:00:70");
    static inline const QString strongAddress = QStringLiteral("C0:FF:EE:00:00:50");
    static inline const QString otherAddress = QStringLiteral("12:34:56:78:9A:BC");

    explicit BlueZWorld(BlueZWorldOptions options = {})
        : weak(std::make_shared<FakeMXW01Printer>(
              clock, peripheralIdentifier(*parseBluetoothAddress("C0:FF:EE:00:00:70")), "MXW01")),
          strong(std::make_shared<FakeMXW01Printer>(
              clock, peripheralIdentifier(*parseBluetoothAddress("C0:FF:EE:00:00:50")), "MXW01")) {
        if (!bus.isRunning()) return;
        bluez = std::make_unique<FakeBlueZ>(bus.connect("bluez"), clock, options.withAdapter);
        weakPath = bluez->addDevice(weakAddress, "MXW01", -70, weak);
        strongPath = bluez->addDevice(strongAddress, "MXW01", -50, strong);
        otherPath = bluez->addDevice(otherAddress, "Headphones", -40);
        if (options.publish) published = bluez->publish();
    }

    ~BlueZWorld() {
        // Let the last answers and deferred deletions run while both sides still exist.
        runFor(std::chrono::milliseconds(50));
    }

    // Runs the event loop until `done` holds or `limit` of real time has passed; answers whether it held.
    template <typename Predicate>
    bool waitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        QDeadlineTimer deadline(limit);
        // Sleeps until something happens, and looks at the deadline at least this often: a wait of many seconds
        // does not keep a core busy.
        QTimer tick;
        tick.start(20);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        return done();
    }

    void runFor(std::chrono::milliseconds duration) {
        QDeadlineTimer deadline(duration);
        while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    RealClock& clock = RealClock::shared();
    PrivateBus bus;
    std::shared_ptr<FakeMXW01Printer> weak;
    std::shared_ptr<FakeMXW01Printer> strong;
    std::unique_ptr<FakeBlueZ> bluez;
    QString weakPath;
    QString strongPath;
    QString otherPath;
    bool published = false;
};

} // namespace quillop::test
