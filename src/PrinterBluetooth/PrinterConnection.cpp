/*
 * Creates and destroys a connection and guards its observable state. The property setters compare
 * first, then store, then emit, so an equal assignment stays silent and a slot that reads the
 * property back sees the new value. The intensity setters also reach a running print, and the
 * intensity to send is worked out on request from the setting and the last reported temperature.
 */
#include "PrinterBluetooth/PrinterConnection.h"

#include "PrinterProtocol/PrintheadHeat.h"

#include <QSettings>
#include <QThread>

#include <algorithm>

namespace quillop {

namespace {
QCoro::Task<> showNowhere(PrintJob) {
    co_return;
}

bool adjustIntensityDuringPrintSetting() {
    // Read anew on every call, so a changed setting counts from the next call on.
    return QSettings().value("adjustIntensityDuringPrint", false).toBool();
}
} // namespace

std::shared_ptr<PrinterConnection> PrinterConnection::create(const QUuid& id, std::string name, int intensity,
                                                             bool lighterWhenHot, KeptPrinters::Kind kind,
                                                             Clock& clock) {
    auto* connection = new PrinterConnection(id, std::move(name), intensity, lighterWhenHot, kind, clock);
    // Whoever lets go last, the connection is deleted on its own thread, where its callbacks run.
    return std::shared_ptr<PrinterConnection>(connection, [](PrinterConnection* c) {
        if (c->thread() == QThread::currentThread()) {
            delete c;
        } else {
            // Posts the deletion to the event loop of the connection's own thread, so the object
            // lives on until that loop gets to it.
            c->deleteLater();
        }
    });
}

// A virtual printer starts out ready because no link will ever bring it there; a Bluetooth one
// starts out searching.
PrinterConnection::PrinterConnection(const QUuid& id, std::string name, int intensity, bool lighterWhenHot,
                                     KeptPrinters::Kind kind, Clock& clock)
    : showOnScreen(showNowhere), adjustIntensityDuringPrint(adjustIntensityDuringPrintSetting), id_(id), kind_(kind),
      clock_(clock), name_(std::move(name)),
      state_(kind == KeptPrinters::Kind::virtual_ ? State::ready : State::searching), intensity_(intensity),
      lighterWhenHot_(lighterWhenHot), problemsIgnoredUntil_(clock.now()) {}

PrinterConnection::~PrinterConnection() {
    stopStatusPolling();
    // The peripheral is shared and holds a raw delegate pointer, which would dangle after this. It
    // is cleared only while it still points here, so that another delegate set since then stays.
    if (peripheral_ && peripheral_->delegate() == this) peripheral_->setDelegate(nullptr);
}

void PrinterConnection::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    emit nameChanged();
}

void PrinterConnection::setIntensity(int intensity) {
    if (intensity != intensity_) {
        intensity_ = intensity;
        emit intensityChanged();
    }
    // Outside the comparison on purpose: an equal assignment emits nothing but still re-derates a
    // running print.
    readjustIntensity();
}

void PrinterConnection::setLighterWhenHot(bool on) {
    if (on != lighterWhenHot_) {
        lighterWhenHot_ = on;
        emit lighterWhenHotChanged();
    }
    readjustIntensity();
}

void PrinterConnection::setState(State state) {
    if (state == state_) return;
    state_ = state;
    emit stateChanged();
}

// Status and date are compared separately, so an identical status that arrives later emits only
// statusDateChanged. A slot on statusChanged still reads the previous date, because the new one is
// stored afterwards.
void PrinterConnection::setStatus(std::optional<PrinterStatus> status, std::optional<Date> date) {
    if (status != status_) {
        status_ = std::move(status);
        emit statusChanged();
    }
    if (date != statusDate_) {
        statusDate_ = date;
        emit statusDateChanged();
    }
}

void PrinterConnection::setVersion(std::optional<std::string> version) {
    if (version == version_) return;
    version_ = std::move(version);
    emit versionChanged();
}

void PrinterConnection::setModel(std::optional<std::string> model) {
    if (model == model_) return;
    model_ = std::move(model);
    emit modelChanged();
}

void PrinterConnection::setIsPrinting(bool printing) {
    if (printing == isPrinting_) return;
    isPrinting_ = printing;
    emit isPrintingChanged();
    // The owner's hook runs after the signal's direct slots, and like them only on a real change.
    if (onPrintingChanged) onPrintingChanged();
}

void PrinterConnection::setPrintingAt(std::optional<std::uint8_t> value) {
    if (value == printingAt_) return;
    printingAt_ = value;
    emit printingAtChanged();
}

void PrinterConnection::setIsCooling(bool cooling) {
    if (cooling == isCooling_) return;
    isCooling_ = cooling;
    emit isCoolingChanged();
}

std::uint8_t PrinterConnection::effectiveIntensity() const {
    if (lighterWhenHot_) {
        // Without a stored status the temperature is passed as none.
        return PrintheadHeat::derated(intensity_, status_ ? std::optional<int>(status_->temperature) : std::nullopt);
    }
    // Clamped before narrowing, since the kept value is unchecked: 300 becomes 255, where the bare
    // cast would wrap it to 44.
    return std::uint8_t(std::clamp(intensity_, 0, 255));
}

void PrinterConnection::log(const std::string& line) {
    if (onLog) onLog(line);
}

} // namespace quillop
