#pragma once

// An MXW01 printer in the same process, behind the peripheral interface, for tests and benchmarks of the printer
// link. It keeps its own time on the clock it is given: writes without response wait in a small link queue that
// drains one write per `Link::writeInterval`, notifications arrive `Link::notifyLatency` after the printer sends
// them, and the printer prints the rows from a finite buffer at `Behaviour::rowsPerSecond`. It records every write
// it was handed and rebuilds the picture from the rows that reached its buffer.

#include "PrinterBluetooth/Peripheral.h"
#include "PrinterProtocol/FlowControl.h"
#include "PrinterProtocol/PrintEnd.h"
#include "PrinterProtocol/PrinterStatus.h"
#include "PrinterProtocol/Scanline.h"
#include "Runtime/Clock.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillop::test {

class FakeMXW01Printer final : public Peripheral {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The radio link between the computer and the printer.
    struct Link {
        int maximumWriteLength = 182;
        // Writes the link takes before canSendWriteWithoutResponse turns false.
        int queueDepth = 4;
        // Air time of one write without response.
        Duration writeInterval = std::chrono::milliseconds(2);
        // From the printer sending a notification to the delegate hearing it.
        Duration notifyLatency = std::chrono::milliseconds(1);
        // From a discovery or subscription request to its answer.
        Duration gattLatency = std::chrono::milliseconds(5);
    };

    // The GATT table the printer shows: services with their characteristics, in the order it lists them.
    struct ServiceLayout {
        GattUUID service;
        std::vector<GattUUID> characteristics;
    };
    // AE30 with AE01, AE02 and AE03.
    static std::vector<ServiceLayout> mxw01Layout();

    // How the printer answers.
    struct Behaviour {
        // Status fields. The state reads `printing` while a print runs.
        PrinterStatus::State state = PrinterStatus::State::standby;
        int battery = 80;
        int temperature = 30;
        // The problem code the status carries (1 is out of paper), none for no problem.
        std::optional<std::uint8_t> problemCode;
        std::string version = "1.9.3.1.1";

        bool answersStatus = true;
        // The payload of the reply to a print request: 00 accepts. None leaves the request unanswered (the
        // printer still prints what comes).
        std::optional<Bytes> printReply = Bytes{0x00};
        bool answersCancel = true;
        // False: the printer prints but never says that the print ended.
        bool reportsPrintEnd = true;

        // The row buffer: rows that arrive while it holds `bufferRows` are lost; reaching `fullAt` or losing a row
        // sends "full" (once, until the buffer has drained to half of `fullAt`); having lost rows, an empty buffer
        // sends "emptied".
        int bufferRows = 1024;
        int fullAt = 768;
        double rowsPerSecond = 1000;
        // From the last row printed to the print-end notice.
        Duration finishDelay = std::chrono::milliseconds(50);
    };

    // One write the printer was handed, in order, with the time of the call.
    struct Write {
        Instant at;
        bool isRow;
        Bytes bytes;
    };

    explicit FakeMXW01Printer(Clock& clock, QUuid id = QUuid::createUuid(), std::optional<std::string> name = "MXW01");
    ~FakeMXW01Printer() override;

    Link link;
    Behaviour behaviour;
    std::vector<ServiceLayout> layout = mxw01Layout();
    // Lists every service, whatever the discovery asked for (as a peripheral with its table cached does).
    bool listsAllServices = false;
    // Errors the next discovery or subscription answers with.
    std::optional<PeripheralError> servicesError;
    std::optional<PeripheralError> notifyError;

    // Called as each row of a print reaches the printer (index 0 is the first row, the blank one), after it has
    // been buffered or lost. A test can stop the print, fall silent or disconnect from here.
    std::function<void(int index)> onRow;
    // Called as the program hands over each row write, with the number of row writes so far; runs inside the
    // write, as a reply that happens to arrive just then would be handled.
    std::function<void(int count)> onRowWrite;
    // Called as the printer takes each command, with its command byte, before it answers.
    std::function<void(std::uint8_t command)> onCommand;
    // Called when the link drops, as a central would report it.
    std::function<void()> onDisconnected;

    // The link, as the central drives it.
    void connect();
    // Drops the link: queued writes are lost, nothing more is delivered or answered.
    void disconnect();
    bool isConnected() const { return connected_; }
    // The link stops carrying writes: they stay queued, and once the queue is full there is no write space,
    // until the link is dropped. Notifications still come.
    void stopTakingWrites() { takesWrites_ = false; }

    // The printer volunteers something.
    void notify(std::uint8_t command, const Bytes& payload);
    // Any bytes on AE02, framed or not.
    void notifyRaw(const Bytes& bytes);
    void notifyFlowControl(FlowControl flow);
    // Ends the current print as the printer would: "stopped" (out of paper, lid opened) or "finished".
    void endPrint(PrintEnd end);

    // What happened.
    const std::vector<Write>& writes() const { return writes_; }
    // Each command frame written to AE01, in order, as its bytes.
    std::vector<Bytes> commands() const;
    // The rows of the current or last print that reached the buffer, the blank row first.
    const std::vector<Scanline>& printedRows() const { return printed_; }
    // The line count of the last print request, and how many of its rows arrived.
    int announcedLines() const { return announcedLines_; }
    int rowsReceived() const { return rowsReceived_; }
    int lostRows() const { return lostRows_; }
    // Row writes handed over while canSendWriteWithoutResponse was false, and row writes longer than allowed.
    int writesWithoutSpace() const { return writesWithoutSpace_; }
    int oversizeWrites() const { return oversizeWrites_; }
    // The intensity of the last intensity command.
    std::optional<int> intensity() const { return intensity_; }
    bool isSubscribed() const { return subscribed_; }

    // Peripheral
    QUuid identifier() const override { return id_; }
    std::optional<std::string> name() const override { return name_; }
    void discoverServices(const std::vector<GattUUID>& only) override;
    std::vector<GattService> services() const override { return foundServices_; }
    void discoverCharacteristics(const std::vector<GattUUID>& only, const GattService& service) override;
    std::vector<GattCharacteristic> characteristics(const GattService& service) const override;
    void setNotifyValue(bool enabled, const GattCharacteristic& characteristic) override;
    void writeWithoutResponse(std::span<const std::uint8_t> bytes, const GattCharacteristic& characteristic) override;
    int maximumWriteLength() const override { return link.maximumWriteLength; }
    bool canSendWriteWithoutResponse() const override;

private:
    struct Queued {
        bool isRow;
        Bytes bytes;
    };
    // Runs `action` after `delay` unless the link dropped or the printer is gone by then.
    void later(Duration delay, std::function<void()> action);
    void drainOne();
    static std::string handleFor(const GattUUID& service, const GattUUID& characteristic);

    // The printer's side (FakeMXW01PrinterBehaviour.cpp).
    void receiveCommand(const Bytes& frame);
    void receiveRowBytes(const Bytes& bytes);
    void rowArrived(const Scanline& row);
    Bytes statusPayload() const;
    // The rows in the buffer now, with what has been printed since the last look taken off.
    double bufferLevel();
    // How long until the buffer has been printed empty.
    Duration untilEmpty();
    void scheduleFinish();
    void scheduleEmptiedCheck();

    Clock& clock_;
    const QUuid id_;
    const std::optional<std::string> name_;
    // Callbacks hold it weakly, so none runs on a destroyed printer.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Counts links: whatever was on its way over a dropped link is not delivered.
    int linkGeneration_ = 0;
    bool connected_ = false;
    bool takesWrites_ = true;
    bool subscribed_ = false;
    std::vector<GattService> foundServices_;
    std::vector<std::pair<GattService, std::vector<GattCharacteristic>>> foundCharacteristics_;

    std::deque<Queued> queue_;
    bool draining_ = false;
    std::vector<Write> writes_;
    int writesWithoutSpace_ = 0;
    int rowWrites_ = 0;
    int oversizeWrites_ = 0;

    // The print under way.
    bool printing_ = false;
    bool flushed_ = false;
    int announcedLines_ = 0;
    int rowsReceived_ = 0;
    int lostRows_ = 0;
    bool lostSinceEmpty_ = false;
    bool fullSent_ = false;
    Bytes partialRow_;
    std::vector<Scanline> printed_;
    double level_ = 0;
    Instant levelAt_;
    std::optional<int> intensity_;
};

} // namespace quillop::test
