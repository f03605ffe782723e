// The print sequence: claim the printer, let a hot printhead cool, check the paper, announce the print, send the
// rows under flow control, flush, and wait for the printer to say the print has ended.
#include "PrinterBluetooth/ConnectionTimings.h"
#include "PrinterBluetooth/PrinterConnection.h"
#include "PrinterBluetooth/RowWrites.h"

#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/PrintheadHeat.h"

#include <algorithm>
#include <exception>

namespace quillop {

using Kind = PrintFailure::Kind;

QCoro::Task<> PrinterConnection::print(PrintJob job) {
    job.validate();
    // The print may outlive its owner's hold on the connection (a printer forgotten mid-print).
    const std::shared_ptr<PrinterConnection> self = shared_from_this();

    // Claim the printer. Between the last look at `isPrinting_` and the claim there is no suspension, so two
    // prints can never both pass: one that waited for the link looks again after the wait and, when another
    // print got in first, queues behind it. Every wait of the print that holds the printer has a bound, so this
    // wait has one too.
    while (true) {
        while (isPrinting_) co_await clock_.sleep(ConnectionTimings::claimPoll);
        if (isVirtual()) {
            co_await printOnScreen(std::move(job));
            co_return;
        }
        if (state_ == State::ready) break;
        co_await waitUntilReady(ConnectionTimings::readinessWindow);
        if (state_ != State::ready) throw PrintFailure(Kind::notConnected);
        if (!isPrinting_) break;
    }
    setIsPrinting(true);

    // From the claim on, every way out of the print clears the print's state.
    std::exception_ptr thrown;
    try {
        co_await printClaimed(job);
    } catch (...) {
        thrown = std::current_exception();
    }
    endPrint();
    if (thrown) std::rethrow_exception(thrown);
}

QCoro::Task<> PrinterConnection::printClaimed(const PrintJob& job) {
    const std::optional<int> temperature = co_await coolPrinthead();
    if (state_ != State::ready || !peripheral_ || !dataCharacteristic_) throw PrintFailure(Kind::notConnected);

    // A recent out-of-paper report stops the print before anything is sent; an old one may be over.
    if (status_ && status_->isOutOfPaper() && statusDate_ &&
        clock_.date() - *statusDate_ < ConnectionTimings::statusTrustedFor) {
        log("Out of paper: not printing " + job.title);
        throw PrintFailure(Kind::noPaper);
    }

    const std::uint8_t intensity = lighterWhenHot_ ? PrintheadHeat::derated(intensity_, temperature)
                                                   : std::uint8_t(std::clamp(intensity_, 0, 255));
    std::string line = "Printing " + job.title + ": " + std::to_string(job.rows.size()) + " rows at intensity " +
                       std::to_string(intensity);
    if (temperature) line += ", printhead " + std::to_string(*temperature) + " °C";
    log(line);
    send(MXW01Command::printIntensity(intensity));

    // Every print starts with one blank row.
    std::vector<Scanline> rows;
    rows.reserve(job.rows.size() + 1);
    rows.push_back(Scanline::blank());
    rows.insert(rows.end(), job.rows.begin(), job.rows.end());
    const auto lines = std::uint16_t(rows.size());
    // How long the printer may take to say the print has ended, and also to take any one write.
    const Duration window = std::chrono::seconds(lines / ConnectionTimings::endWindowRowsPerSecond +
                                                 ConnectionTimings::endWindowBaseSeconds);

    printEnd_.reset();
    lastRowSent_ = false;
    awaitingEnd_ = true;
    std::optional<Bytes> reply = co_await request(MXW01Command::print(lines, MXW01Command::PrintMode::monochrome),
                                                  std::nullopt, ConnectionTimings::printRequestWindow);
    if (reply) {
        if (reply->empty() || reply->front() != 0) {
            log("The printer refused the print request: " + hexBytes(*reply));
            throw PrintFailure(Kind::refused);
        }
    } else {
        log("No reply to the print request. Sending the rows anyway.");
    }

    setPrintingAt(intensity);
    printStarted_ = clock_.now();
    // With the link gone during the request there is nothing to ask; the first write then finds it gone.
    const int writeLength = peripheral_ ? std::max(1, peripheral_->maximumWriteLength()) : 1;
    printerFullSince_.reset();
    rowsLost_ = false;
    sendingRows_ = true;

    co_await sendRows(rows, writeLength, window);
    co_await awaitPrintEnd(window);
}

QCoro::Task<> PrinterConnection::sendRows(const std::vector<Scanline>& rows, int writeLength, Duration window) {
    const int total = int(rows.size());
    int pauses = 0;
    for (int i = 0; i < total; ++i) {
        if (printerFullSince_) {
            co_await pauseIfFull();
            ++pauses;
        }
        if (printEnd_ == PrintEnd::stopped) {
            sendingRows_ = false;
            co_await stopAfterPrinterStop("The printer stopped the print with " + std::to_string(i) + " of " +
                                          std::to_string(total) + " rows sent");
        }
        if (pendingIntensity_) {
            co_await waitForWriteSpace(window);
            // The latest value: another change may have come during the wait.
            if (pendingIntensity_) send(MXW01Command::printIntensity(*pendingIntensity_));
            pendingIntensity_.reset();
        }

        // A write never spans two rows.
        const Scanline::Bytes& bytes = rows[std::size_t(i)].bytes();
        const int length = int(bytes.size());
        const RowWrites writes = RowWrites::split(length, writeLength);
        for (int offset = 0; offset < length; offset += writes.size) {
            if (!hasWriteSpace()) co_await waitForWriteSpace(window);
            if (state_ != State::ready || !peripheral_ || !dataCharacteristic_) {
                log("Lost the printer mid-print.");
                throw PrintFailure(printEnd_ == PrintEnd::stopped ? Kind::stoppedByPrinter : Kind::lostConnection);
            }
            const int size = std::min(writes.size, length - offset);
            peripheral_->writeWithoutResponse(std::span(bytes.data() + offset, std::size_t(size)),
                                              *dataCharacteristic_);
        }
    }

    sendingRows_ = false;
    lastRowSent_ = true;
    if (printEnd_ == PrintEnd::stopped) {
        co_await stopAfterPrinterStop("The printer stopped the print with " + std::to_string(total) + " of " +
                                      std::to_string(total) + " rows sent");
    }
    if (pendingIntensity_) {
        send(MXW01Command::printIntensity(*pendingIntensity_));
        pendingIntensity_.reset();
    }
    log("→ AE03: " + std::to_string(total) + " rows of " + std::to_string(rows.front().bytes().size()) + " bytes, " +
        std::to_string(writeLength) + "-byte writes, " + std::to_string(pauses) + " pauses for a full printer");
    send(MXW01Command::flush());
}

QCoro::Task<> PrinterConnection::awaitPrintEnd(Duration window) {
    const Instant deadline = clock_.now() + window;
    while (!printEnd_ && state_ == State::ready && clock_.now() < deadline) {
        co_await clock_.sleep(ConnectionTimings::replyPoll);
    }

    if (printEnd_ == PrintEnd::finished) {
        awaitingEnd_ = false;
        problemsIgnoredUntil_ = clock_.now() + ConnectionTimings::problemsIgnoredAfterPrint;
        // The paper shows gaps where the lost rows belong: this is no print.
        if (rowsLost_) {
            log("The print ended, but the printer lost rows while its buffer was full");
            throw PrintFailure(Kind::lostRows);
        }
        log("Print complete");
        co_return;
    }
    if (printEnd_ == PrintEnd::stopped) {
        co_await stopAfterPrinterStop("The printer stopped the print after the last row was sent");
    }
    log("No print-complete notification after " + ConnectionTimings::windowText(window) + ".");
    // A printer that is gone cannot be told to cancel.
    if (state_ != State::ready) throw PrintFailure(Kind::lostConnection);
    co_await cancelPrint();
    throw PrintFailure(Kind::noCompletion);
}

QCoro::Task<> PrinterConnection::stopAfterPrinterStop(std::string line) {
    log(line);
    co_await cancelPrint();
    throw PrintFailure(Kind::stoppedByPrinter);
}

} // namespace quillop
