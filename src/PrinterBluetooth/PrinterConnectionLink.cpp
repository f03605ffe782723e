// The GATT link: attaching a peripheral, finding the MXW01 service and its characteristics, subscribing to the
// printer's notifications, and letting go again.
#include "PrinterBluetooth/PrinterConnection.h"

#include <algorithm>

namespace quillop {

namespace {
// Returns a copy of the first match, so the result outlives the list it was found in; an empty
// list or no match gives nullopt.
template <typename Item> std::optional<Item> firstWith(const std::vector<Item>& items, const GattUUID& uuid) {
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.uuid == uuid; });
    if (it == items.end()) return std::nullopt;
    return *it;
}
} // namespace

// Attaching the peripheral already held keeps its delegate in place. A different one replaces it,
// and the old one is released first, while `peripheral_` still points to it. Without a name the
// model stays as it was.
void PrinterConnection::attach(std::shared_ptr<Peripheral> peripheral, std::optional<std::string> name) {
    if (peripheral_ && peripheral_ != peripheral && peripheral_->delegate() == this) peripheral_->setDelegate(nullptr);
    peripheral_ = std::move(peripheral);
    if (name) setModel(std::move(name));
    if (peripheral_) peripheral_->setDelegate(this);
    setState(State::connecting);
}

void PrinterConnection::connected() {
    log("Connected");
    if (peripheral_) peripheral_->discoverServices({MXW01Gatt::service});
}

// The delegate is cleared only if it is still this connection, so one set by somebody else stays.
// A virtual connection goes back to ready, since it prints on screen and needs no link.
void PrinterConnection::detach() {
    stopStatusPolling();
    if (peripheral_ && peripheral_->delegate() == this) peripheral_->setDelegate(nullptr);
    peripheral_.reset();
    writeCharacteristic_.reset();
    dataCharacteristic_.reset();
    setState(isVirtual() ? State::ready : State::searching);
    // A print waiting for write space wakes up and finds the link gone.
    resumeWriteSpace();
}

void PrinterConnection::peripheralDidDiscoverServices(Peripheral& peripheral,
                                                      const std::optional<PeripheralError>& error) {
    // An error alone does not end the link: if the service is listed, the search goes on, and the
    // error only adds detail to the log line below.
    if (auto service = firstWith(peripheral.services(), MXW01Gatt::service)) {
        peripheral.discoverCharacteristics({MXW01Gatt::commands, MXW01Gatt::notifications, MXW01Gatt::rows}, *service);
        return;
    }
    log("The printer has no AE30 service" + (error ? ": " + error->description : std::string(".")));
    if (onLost) onLost(*this);
}

void PrinterConnection::peripheralDidDiscoverCharacteristics(Peripheral& peripheral, const GattService& service,
                                                             const std::optional<PeripheralError>&) {
    // A discovery error is not looked at: what counts is which characteristics are there.
    const auto characteristics = peripheral.characteristics(service);
    const auto commands = firstWith(characteristics, MXW01Gatt::commands);
    const auto notifications = firstWith(characteristics, MXW01Gatt::notifications);
    const auto rows = firstWith(characteristics, MXW01Gatt::rows);
    if (!commands || !notifications || !rows) {
        log("AE30 is missing AE01, AE02 or AE03.");
        if (onLost) onLost(*this);
        return;
    }
    // Stored only once all three are found. send() still does nothing at this point, because the
    // state stays connecting until the subscription is confirmed.
    writeCharacteristic_ = commands;
    dataCharacteristic_ = rows;
    peripheral.setNotifyValue(true, *notifications);
    log("Max write without response: " + std::to_string(peripheral.maximumWriteLength()) + " bytes");
}

void PrinterConnection::peripheralDidUpdateNotificationState(Peripheral&, const GattCharacteristic& characteristic,
                                                             const std::optional<PeripheralError>& error) {
    if (error) {
        log("Couldn't subscribe to AE02: " + error->description);
        if (onLost) onLost(*this);
        return;
    }
    // Only the first confirmation while connecting counts; a repeated one neither restarts the
    // poller nor calls `onReady` again.
    if (characteristic.uuid != MXW01Gatt::notifications || state_ != State::connecting) return;
    // Must come before the poller starts: pollStatus ends at its first check, and send() drops its
    // command, unless the state is ready.
    setState(State::ready);
    log("Ready");
    startStatusPolling();
    if (onReady) onReady(*this);
}

void PrinterConnection::peripheralDidUpdateValue(Peripheral&, const GattCharacteristic&,
                                                 const std::optional<Bytes>& value,
                                                 const std::optional<PeripheralError>& error) {
    if (error) {
        log("← error: " + error->description);
        return;
    }
    // An empty value still goes on to be decoded; only an absent one stops here.
    if (!value) return;
    handleNotification(*value);
}

// With no print parked this does nothing. A woken print checks for room again itself, so an early
// or extra call is harmless.
void PrinterConnection::peripheralIsReadyToSendWriteWithoutResponse(Peripheral&) {
    resumeWriteSpace();
}

} // namespace quillop
