// What the printer says: every notification from AE02 is decoded here and lands in the fields that the print
// sequence and the views look at.
#include "PrinterBluetooth/PrinterConnection.h"

#include "PrinterProtocol/FlowControl.h"
#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/MXW01Reply.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quillop {

void PrinterConnection::handleNotification(std::span<const std::uint8_t> bytes) {
    auto decoded = MXW01Reply::decode(bytes);
    const MXW01Reply* reply = std::get_if<MXW01Reply>(&decoded);
    if (!reply) {
        log("← " + hexBytes(bytes) + "  not a reply");
        return;
    }

    if (auto flow = flowControlFromReply(*reply)) {
        if (*flow == FlowControl::emptied) {
            log("← " + hexBytes(bytes) + "  the printer emptied its buffer: rows sent while it was full are lost");
            // Only once rows of the print are under way can they be the ones lost.
            if (printStarted_) rowsLost_ = true;
        } else if (isPrinting_ && !printerFullSince_) {
            // The pause runs from the first notice of a run, however many follow.
            printerFullSince_ = clock_.now();
        }
        return;
    }

    log("← " + hexBytes(bytes));
    replies_[reply->command] = reply->payload;

    switch (reply->command) {
    case MXW01Command::ID::getVersion: {
        std::string text;
        std::copy_if(reply->payload.begin(), reply->payload.end(), std::back_inserter(text),
                     [](std::uint8_t byte) { return byte != 0; });
        // Invalid sequences become the replacement character.
        setVersion(QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString());
        break;
    }
    case MXW01Command::ID::printEnd:
        if (awaitingEnd_ && !printEnd_) {
            const PrintEnd end = printEndFromReply(*reply).value_or(PrintEnd::finished);
            if (end == PrintEnd::stopped) {
                // A stop counts whenever it comes: the row loop ends at the next row.
                log("The printer stopped the print");
                printEnd_ = end;
            } else if (lastRowSent_) {
                printEnd_ = end;
            } else {
                log("Ignoring an end-of-print notice that came before the last row was sent");
            }
        }
        break;
    case MXW01Command::ID::getStatus:
        handleStatusReply(reply->payload);
        break;
    default:
        // A request may be waiting for it in `replies_`.
        break;
    }
}

void PrinterConnection::handleStatusReply(std::span<const std::uint8_t> payload) {
    auto status = PrinterStatus::fromPayload(payload);
    if (!status) return;
    if (status->problem && clock_.now() < problemsIgnoredUntil_) {
        log("Ignoring the problem flag in the status straight after a print");
        status->problem.reset();
    }
    const bool outOfPaper = status->isOutOfPaper();
    setStatus(std::move(status), clock_.date());
    if (awaitingEnd_ && !printEnd_ && outOfPaper) {
        log("The printer says it's out of paper");
        printEnd_ = PrintEnd::stopped;
    }
    readjustIntensity();
    if (onStatus) onStatus(*this);
}

void PrinterConnection::readjustIntensity() {
    if (!printingAt_ || !printStarted_ || !adjustIntensityDuringPrint || !adjustIntensityDuringPrint()) return;
    const std::uint8_t target = effectiveIntensity();
    if (std::abs(int(target) - int(*printingAt_)) < 5) return;
    setPrintingAt(target);

    // The paper is taken to move at 30 rows a second, 80 rows a centimetre.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - *printStarted_).count();
    const long long centimetres = std::llround(double(seconds) * 30.0 / 80.0);
    std::string line = "Intensity " + std::to_string(target) + " during the print, " + std::to_string(seconds) +
                       " s in, about " + std::to_string(centimetres) + " cm along";
    if (status_) line += ", printhead " + std::to_string(status_->temperature) + " °C";
    log(line);

    if (sendingRows_) {
        pendingIntensity_ = target;
    } else {
        send(MXW01Command::printIntensity(target));
    }
}

} // namespace quillop
