#pragma once

// A Bluetooth central in the same process, on a virtual clock, whose devices are fake printers (or anything that
// advertises a name): a scan reports each device in range once, a bit after it starts; a connect request links a
// device in range after a short while, fails, or never answers, as the test says; cancelling and a printer that
// drops the link are reported as disconnects.

#include "FakeMXW01Printer.h"

#include "PrinterBluetooth/Central.h"
#include "Runtime/Clock.h"

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace quillop::test {

class FakeCentral final : public Central {
public:
    enum class OnConnect { link, fail, silent };

    struct Device {
        std::shared_ptr<FakeMXW01Printer> printer;
        // The name in the advertisement; none leaves the peripheral's own name.
        std::optional<std::string> advertisedName;
        int rssi = -60;
        bool inRange = true;
        // The system knows the device, so it can be asked for by identifier.
        bool known = false;
        // The system holds a link to it (for another program, or from before).
        bool heldBySystem = false;
        OnConnect onConnect = OnConnect::link;
        // From the start of a scan to the device's advertisement being reported.
        Duration heardAfter = std::chrono::milliseconds(100);
    };

    explicit FakeCentral(Clock& clock) : clock_(clock) {}
    ~FakeCentral() override;

    // A device with a fake printer of its own behind it; answers it for the test to adjust.
    Device& add(std::optional<std::string> advertisedName, int rssi,
                std::optional<std::string> peripheralName = "MXW01");
    Device& device(const QUuid& id) { return devices_.at(id); }
    std::shared_ptr<FakeMXW01Printer> printer(const QUuid& id) { return devices_.at(id).printer; }

    // The test's events.
    void setState(CentralState state);
    // The device advertises again, reported at once while a scan runs.
    void advertise(const QUuid& id);
    void setInRange(const QUuid& id, bool inRange);

    // What the manager asked for.
    int scansStarted = 0;
    std::vector<QUuid> connectRequests;
    std::vector<QUuid> cancels;
    bool isPending(const QUuid& id) const { return pending_.count(id) > 0; }

    CentralState state() const override { return state_; }
    bool isScanning() const override { return scanning_; }
    void scanForPeripherals() override;
    void stopScan() override;
    void connect(const std::shared_ptr<Peripheral>& peripheral) override;
    void cancelPeripheralConnection(const std::shared_ptr<Peripheral>& peripheral) override;
    std::vector<std::shared_ptr<Peripheral>>
    retrieveConnectedPeripherals(const std::vector<GattUUID>& services) override;
    std::vector<std::shared_ptr<Peripheral>> retrievePeripherals(const std::vector<QUuid>& identifiers) override;

private:
    void later(Duration delay, std::function<void()> action);
    void link(const QUuid& id);
    void report(const QUuid& id);

    Clock& clock_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    CentralState state_ = CentralState::unknown;
    bool scanning_ = false;
    int scanGeneration_ = 0;
    std::map<QUuid, Device> devices_;
    std::set<QUuid> pending_;
    // Links this central dropped itself, whose disconnect it reports as the cancel's.
    std::set<QUuid> cancelling_;
};

} // namespace quillop::test
