// The waits and steps that the print sequence is built from.
#include "PrinterBluetooth/ConnectionTimings.h"
#include "PrinterBluetooth/PrinterConnection.h"

#include "PrinterProtocol/FlowControl.h"
#include "PrinterProtocol/PrintheadHeat.h"

#include "Runtime/Contract.h"

#include <exception>

namespace quillop {

// Parks the print in `writeSpace_` until resumeWriteSpace wakes it.
class PrinterConnection::WriteSpaceAwaiter {
public:
    explicit WriteSpaceAwaiter(PrinterConnection& connection) : connection_(connection) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        QUILLOP_REQUIRE(!connection_.writeSpace_, "one print at a time waits for write space");
        connection_.writeSpace_ = handle;
    }
    void await_resume() const noexcept {}

private:
    PrinterConnection& connection_;
};

bool PrinterConnection::hasWriteSpace() const {
    return state_ == State::ready && peripheral_ && peripheral_->canSendWriteWithoutResponse();
}

QCoro::Task<> PrinterConnection::waitForWriteSpace(Duration window) {
    const Instant deadline = clock_.now() + window;
    // Woken when the peripheral has room again, the link was dropped or the window ran out; each time, look again.
    while (state_ == State::ready && peripheral_ && !peripheral_->canSendWriteWithoutResponse()) {
        if (clock_.now() >= deadline) {
            log("The printer took no more rows for " + ConnectionTimings::windowText(window) + ": dropping the link");
            // Nothing gets through this link any more, a cancel neither; the printer ends its print when the link
            // goes, and a new link starts afresh.
            if (onLost) onLost(*this);
            throw PrintFailure(printEnd_ == PrintEnd::stopped ? PrintFailure::Kind::stoppedByPrinter
                                                              : PrintFailure::Kind::noCompletion);
        }
        TimerHandle wake = clock_.callAfter(deadline - clock_.now(), [connection = weak_from_this()] {
            if (auto self = connection.lock()) self->resumeWriteSpace();
        });
        co_await WriteSpaceAwaiter(*this);
        wake.cancel();
    }
}

QCoro::Task<bool> PrinterConnection::pauseIfFull() {
    if (!printerFullSince_) co_return false;
    // One pause per run of "full" notices, until three seconds after the first; an "emptied" notice does not end
    // it early.
    const Instant until = *printerFullSince_ + flowControlFullPause;
    if (until > clock_.now()) co_await clock_.sleep(until - clock_.now());
    printerFullSince_.reset();
    co_return true;
}

QCoro::Task<> PrinterConnection::waitUntilReady(Duration window) {
    const Instant deadline = clock_.now() + window;
    while (state_ != State::ready && clock_.now() < deadline) co_await clock_.sleep(ConnectionTimings::claimPoll);
}

QCoro::Task<std::optional<int>> PrinterConnection::coolPrinthead() {
    // Every Bluetooth print starts with a fresh status this way.
    std::optional<int> temperature = co_await freshTemperature();
    if (!lighterWhenHot_ || !PrintheadHeat::needsCooling(temperature)) co_return temperature;

    log("Printhead " + std::to_string(*temperature) + " °C: waiting for it to cool to " +
        std::to_string(PrintheadHeat::coolTarget) + " °C");
    setIsCooling(true);
    const Instant start = clock_.now();
    while (state_ == State::ready && PrintheadHeat::needsCooling(temperature) &&
           clock_.now() - start < PrintheadHeat::longestCoolWait) {
        co_await clock_.sleep(ConnectionTimings::coolingStep);
        std::optional<int> reading = co_await freshTemperature();
        temperature = reading;
    }

    const auto waited = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - start).count());
    if (temperature && !PrintheadHeat::needsCooling(temperature)) {
        log("Printhead cooled to " + std::to_string(*temperature) + " °C in " + waited + " s");
    } else if (temperature) {
        log("Printhead still " + std::to_string(*temperature) + " °C after " + waited + " s: printing anyway, lighter");
    }
    setIsCooling(false);
    co_return temperature;
}

QCoro::Task<> PrinterConnection::printOnScreen(PrintJob job) {
    setIsPrinting(true);
    log("Showing " + job.title + " on the screen: " + std::to_string(job.rows.size()) + " rows");
    std::exception_ptr thrown;
    try {
        if (showOnScreen) co_await showOnScreen(std::move(job));
    } catch (...) {
        // The screen is the application's; whatever went wrong there, the printer must not stay claimed.
        thrown = std::current_exception();
    }
    setIsPrinting(false);
    if (thrown) std::rethrow_exception(thrown);
}

void PrinterConnection::endPrint() {
    setIsPrinting(false);
    setPrintingAt(std::nullopt);
    printStarted_.reset();
    pendingIntensity_.reset();
    sendingRows_ = false;
    awaitingEnd_ = false;
    printEnd_.reset();
    lastRowSent_ = false;
    rowsLost_ = false;
}

} // namespace quillop
