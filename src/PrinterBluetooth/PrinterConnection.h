#pragma once

#include "PrintRendering/PrintJob.h"
#include "PrinterBluetooth/Peripheral.h"
#include "PrinterProtocol/KeptPrinters.h"
#include "PrinterProtocol/MXW01Command.h"
#include "PrinterProtocol/PrintEnd.h"
#include "PrinterProtocol/PrinterStatus.h"
#include "Runtime/Cancellation.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillop {

// The live object of one kept printer, Bluetooth or virtual. It sets up the GATT link to the MXW01 service,
// listens to the printer's notifications, sends commands, asks for the status every minute and runs the print
// sequence. Its observable properties drive the printer views: each has a change signal that fires only when
// the value really changes.
//
// Lives on the main thread, where its peripheral delivers its callbacks. Connections are shared: the printer
// manager owns them, and a running print keeps its connection alive until it has finished; the last owner that
// lets go off the main thread has it deleted there. A virtual printer has no link: it is always ready and its
// prints go to `showOnScreen`.
class PrinterConnection final : public QObject,
                                public PeripheralDelegate,
                                public std::enable_shared_from_this<PrinterConnection> {
    Q_OBJECT
    Q_PROPERTY(int intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
    Q_PROPERTY(bool lighterWhenHot READ lighterWhenHot WRITE setLighterWhenHot NOTIFY lighterWhenHotChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)
    Q_PROPERTY(bool isCooling READ isCooling NOTIFY isCoolingChanged)

public:
    enum class State { searching, connecting, ready };
    Q_ENUM(State)

    using Bytes = std::vector<std::uint8_t>;

    // `clock` paces every wait of the connection and must outlive it.
    static std::shared_ptr<PrinterConnection> create(const QUuid& id, std::string name, int intensity,
                                                     bool lighterWhenHot, KeptPrinters::Kind kind, Clock& clock);
    ~PrinterConnection() override;

    // Constants.
    const QUuid& id() const { return id_; }
    KeptPrinters::Kind kind() const { return kind_; }

    // Observable properties.
    const std::string& name() const { return name_; }
    void setName(std::string name);
    State state() const { return state_; }
    // The last status the printer reported, and when it arrived (wall clock).
    const std::optional<PrinterStatus>& status() const { return status_; }
    const std::optional<Date>& statusDate() const { return statusDate_; }
    // The firmware text from the version reply.
    const std::optional<std::string>& version() const { return version_; }
    // The name the printer advertised when it was found.
    const std::optional<std::string>& model() const { return model_; }
    bool isPrinting() const { return isPrinting_; }
    // As kept, 0 to 100; not clamped here. Every assignment, equal or not, re-derates a running print.
    int intensity() const { return intensity_; }
    void setIntensity(int intensity);
    bool lighterWhenHot() const { return lighterWhenHot_; }
    void setLighterWhenHot(bool on);
    // The intensity in force for the print under way.
    const std::optional<std::uint8_t>& printingAt() const { return printingAt_; }
    // The print is waiting for a hot printhead to cool.
    bool isCooling() const { return isCooling_; }

    bool isReady() const { return state_ == State::ready; }
    bool isVirtual() const { return kind_ == KeptPrinters::Kind::virtual_; }
    // The intensity the next print is sent at: derated by the printhead temperature when `lighterWhenHot` is on.
    std::uint8_t effectiveIntensity() const;

    // The owner's hooks. Each does nothing until set.
    std::function<void(const std::string&)> onLog;
    std::function<void(PrinterConnection&)> onReady;
    // The link is unusable: the owner drops it (cancels the peripheral's connection and calls detach).
    std::function<void(PrinterConnection&)> onLost;
    std::function<void()> onPrintingChanged;
    // A status reply was received and stored, changed or not.
    std::function<void(PrinterConnection&)> onStatus;
    // Where a virtual printer's print goes; the print is done when the task finishes. Returns at once by default.
    std::function<QCoro::Task<>(PrintJob)> showOnScreen;

    // Whether a running print follows intensity changes ("adjustIntensityDuringPrint"). Read from the settings,
    // absent meaning off, unless a test or the owner puts another source here.
    std::function<bool()> adjustIntensityDuringPrint;

    // Commands. Without a ready link they do nothing.
    void send(const MXW01Command& command);
    void requestStatus();
    // Asks for the status when the link is ready, no print runs and the stored status is older than `olderThan`
    // (or missing).
    void refreshStatus(Duration olderThan);
    void feedPaper(std::uint16_t lines);

    // The link, driven by the owner as the central reports.
    // Takes the peripheral (and its advertised name, when given, as `model`) and starts connecting.
    void attach(std::shared_ptr<Peripheral> peripheral, std::optional<std::string> name);
    // The central connected the attached peripheral: set up the GATT link.
    void connected();
    // The link is gone or cancelled.
    void detach();
    const std::shared_ptr<Peripheral>& peripheral() const { return peripheral_; }
    void log(const std::string& line);

    // Print support.
    // Sends `command` and waits up to `window` for the reply under `replyCode` (the command's own byte when
    // none): its payload, or none when the window ran out or the link is not ready.
    QCoro::Task<std::optional<Bytes>> request(MXW01Command command, std::optional<std::uint8_t> replyCode,
                                              Duration window);
    // Ends the printer's current print; never fails.
    QCoro::Task<> cancelPrint();
    // The printhead temperature now, else the stored one when it is under two minutes old.
    QCoro::Task<std::optional<int>> freshTemperature();
    // Wakes a print waiting for write space.
    void resumeWriteSpace();
    // Follows an intensity or temperature change during a print, when the setting allows it.
    void readjustIntensity();

    // Prints `job`: returns when it has been printed, throws a PrintFailure otherwise. One print at a time per
    // connection; a second waits until the first has finished.
    QCoro::Task<> print(PrintJob job);

signals:
    void nameChanged();
    void stateChanged();
    void statusChanged();
    void statusDateChanged();
    void versionChanged();
    void modelChanged();
    void isPrintingChanged();
    void intensityChanged();
    void lighterWhenHotChanged();
    void printingAtChanged();
    void isCoolingChanged();

private:
    PrinterConnection(const QUuid& id, std::string name, int intensity, bool lighterWhenHot, KeptPrinters::Kind kind,
                      Clock& clock);

    // PeripheralDelegate
    void peripheralDidDiscoverServices(Peripheral& peripheral, const std::optional<PeripheralError>& error) override;
    void peripheralDidDiscoverCharacteristics(Peripheral& peripheral, const GattService& service,
                                              const std::optional<PeripheralError>& error) override;
    void peripheralDidUpdateNotificationState(Peripheral& peripheral, const GattCharacteristic& characteristic,
                                              const std::optional<PeripheralError>& error) override;
    void peripheralDidUpdateValue(Peripheral& peripheral, const GattCharacteristic& characteristic,
                                  const std::optional<Bytes>& value,
                                  const std::optional<PeripheralError>& error) override;
    void peripheralIsReadyToSendWriteWithoutResponse(Peripheral& peripheral) override;

    // Setters of the properties that only the connection changes.
    void setState(State state);
    void setStatus(std::optional<PrinterStatus> status, std::optional<Date> date);
    void setVersion(std::optional<std::string> version);
    void setModel(std::optional<std::string> model);
    void setIsPrinting(bool printing);
    void setPrintingAt(std::optional<std::uint8_t> value);
    void setIsCooling(bool cooling);

    // Reply dispatch.
    void handleNotification(std::span<const std::uint8_t> bytes);
    void handleStatusReply(std::span<const std::uint8_t> payload);

    void startStatusPolling();
    void stopStatusPolling();
    static QCoro::Task<> pollStatus(std::weak_ptr<PrinterConnection> connection, Cancellation cancel, Clock& clock);

    // The print sequence and its steps.
    QCoro::Task<> printClaimed(const PrintJob& job);
    // `window` is how long the print waits for the printer to take the next write, and later for its end notice.
    QCoro::Task<> sendRows(const std::vector<Scanline>& rows, int writeLength, Duration window);
    QCoro::Task<> awaitPrintEnd(Duration window);
    // Returns when a write can go out or the link is not ready. A printer that takes nothing for `window` has
    // stalled the link: it is dropped, so that it is made again, and the print fails.
    QCoro::Task<> waitForWriteSpace(Duration window);
    QCoro::Task<bool> pauseIfFull();
    QCoro::Task<> waitUntilReady(Duration window);
    QCoro::Task<std::optional<int>> coolPrinthead();
    QCoro::Task<> printOnScreen(PrintJob job);
    void endPrint();
    // Whether a row write can go out now: the link is ready and the peripheral has room.
    bool hasWriteSpace() const;
    // Logs the stop, cancels the printer's print and throws stoppedByPrinter.
    QCoro::Task<> stopAfterPrinterStop(std::string line);

    class WriteSpaceAwaiter;

    const QUuid id_;
    const KeptPrinters::Kind kind_;
    Clock& clock_;

    std::string name_;
    State state_;
    std::optional<PrinterStatus> status_;
    std::optional<Date> statusDate_;
    std::optional<std::string> version_;
    std::optional<std::string> model_;
    bool isPrinting_ = false;
    int intensity_;
    bool lighterWhenHot_;
    std::optional<std::uint8_t> printingAt_;
    bool isCooling_ = false;

    std::shared_ptr<Peripheral> peripheral_;
    std::optional<GattCharacteristic> writeCharacteristic_;
    std::optional<GattCharacteristic> dataCharacteristic_;
    std::optional<CancelSource> statusPolling_;
    // The last reply payload per command byte, until a request takes it.
    std::map<std::uint8_t, Bytes> replies_;
    // The print waiting for write space.
    std::coroutine_handle<> writeSpace_;
    std::optional<Instant> printerFullSince_;
    Instant problemsIgnoredUntil_;
    bool awaitingEnd_ = false;
    std::optional<PrintEnd> printEnd_;
    // The last row of the print has been handed over: from now on a "finished" notice ends it. One that comes
    // earlier cannot be this print's end (a stray or corrupt notice, or a late one of an earlier print).
    bool lastRowSent_ = false;
    // The printer said that rows of this print were lost while its buffer was full.
    bool rowsLost_ = false;
    std::optional<Instant> printStarted_;
    bool sendingRows_ = false;
    std::optional<std::uint8_t> pendingIntensity_;
};

} // namespace quillop
