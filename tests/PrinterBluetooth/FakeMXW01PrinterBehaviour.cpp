// The fake printer's MXW01 side: answering commands, buffering and printing rows, and ending prints.
#include "FakeMXW01Printer.h"

#include "PrinterProtocol/MXW01Command.h"
#include "PrinterProtocol/MXW01Reply.h"

#include <algorithm>
#include <cmath>

namespace quillop::test {

using ID = MXW01Command::ID;

// A running print overrides `behaviour.state`. The problem takes two bytes, a flag and then the
// code, so with no problem both are 0, while code 1 gives 1, 1.
FakeMXW01Printer::Bytes FakeMXW01Printer::statusPayload() const {
    const auto state = printing_ ? PrinterStatus::State::printing : behaviour.state;
    return {std::uint8_t(state),
            0,
            0,
            std::uint8_t(behaviour.battery),
            std::uint8_t(behaviour.temperature),
            0,
            std::uint8_t(behaviour.problemCode ? 1 : 0),
            behaviour.problemCode.value_or(0),
            0,
            0,
            0,
            0};
}

void FakeMXW01Printer::receiveCommand(const Bytes& frame) {
    auto decoded = MXW01Reply::decode(frame);
    const MXW01Reply* command = std::get_if<MXW01Reply>(&decoded);
    // A frame that does not decode is dropped without an answer, and `onCommand` does not hear of
    // it.
    if (!command) return;
    const Bytes& payload = command->payload;
    if (onCommand) onCommand(command->command);
    switch (command->command) {
    case ID::getStatus:
        if (behaviour.answersStatus) notify(ID::getStatus, statusPayload());
        break;
    case ID::printIntensity:
        if (!payload.empty()) intensity_ = payload[0];
        break;
    case ID::getVersion: {
        Bytes text(behaviour.version.begin(), behaviour.version.end());
        // Four zero bytes follow the text, so the nine characters of "1.9.3.1.1" go out as 13
        // bytes.
        text.resize(text.size() + 4, 0);
        notify(ID::getVersion, text);
        break;
    }
    case ID::print: {
        // An empty reply refuses just as a nonzero first byte does. With no reply set nothing is
        // refused, so the print starts unanswered.
        const bool refuses = behaviour.printReply && (behaviour.printReply->empty() || behaviour.printReply->front());
        if (behaviour.printReply) notify(ID::print, *behaviour.printReply);
        if (refuses || payload.size() < 2) break;
        printing_ = true;
        flushed_ = false;
        // The count comes low byte first: C9 00 is 201 lines, 2C 01 is 300.
        announcedLines_ = payload[0] | (payload[1] << 8);
        rowsReceived_ = 0;
        lostRows_ = 0;
        lostSinceEmpty_ = false;
        fullSent_ = false;
        partialRow_.clear();
        printed_.clear();
        printed_.reserve(std::size_t(announcedLines_));
        break;
    }
    case ID::flush:
        if (printing_) {
            flushed_ = true;
            scheduleFinish();
        }
        break;
    case ID::cancel:
        // A finish check still waiting finds `printing_` false and sends no print-end notice.
        printing_ = false;
        if (behaviour.answersCancel) notify(ID::cancel, {0x00});
        break;
    default:
        break;
    }
}

void FakeMXW01Printer::receiveRowBytes(const Bytes& bytes) {
    if (!printing_) return;
    partialRow_.insert(partialRow_.end(), bytes.begin(), bytes.end());
    std::size_t used = 0;
    // Writes need not line up with rows, so one call may complete none, one or several.
    // `printing_` is tested again each time because `onRow` may end the print between two rows.
    while (partialRow_.size() - used >= std::size_t(Scanline::byteCount) && printing_) {
        auto row = Scanline::fromBytes(std::span(partialRow_).subspan(used, Scanline::byteCount));
        used += Scanline::byteCount;
        rowArrived(*row);
    }
    partialRow_.erase(partialRow_.begin(), partialRow_.begin() + std::ptrdiff_t(used));
}

// No timer drains the buffer; the level is worked out when asked for. At 1000 rows per second, a
// level of 500 read 0.2 s later gives 300. Moving `levelAt_` along keeps the same time from being
// taken off twice.
double FakeMXW01Printer::bufferLevel() {
    const double printedSince =
        std::chrono::duration<double>(clock_.now() - levelAt_).count() * behaviour.rowsPerSecond;
    level_ = std::max(0.0, level_ - printedSince);
    levelAt_ = clock_.now();
    return level_;
}

void FakeMXW01Printer::rowArrived(const Scanline& row) {
    const int index = rowsReceived_++;
    const double level = bufferLevel();
    // The level can be fractional, and a row needs a whole free place: with 1024 rows, 1023.0
    // still takes one and 1023.5 loses it.
    const bool lost = level + 1 > behaviour.bufferRows;
    if (lost) {
        ++lostRows_;
        lostSinceEmpty_ = true;
    } else {
        level_ = level + 1;
        printed_.push_back(row);
    }
    // With `fullAt` 768, "full" can be sent again only once a row arrives and leaves the level
    // below 384. This comes before the next test, so that a level hovering around 768 does not
    // repeat the notice.
    if (level_ < behaviour.fullAt / 2.0) fullSent_ = false;
    if ((level_ >= behaviour.fullAt || lost) && !fullSent_) {
        fullSent_ = true;
        notifyFlowControl(FlowControl::full);
        scheduleEmptiedCheck();
    }
    if (onRow) onRow(index);
}

Duration FakeMXW01Printer::untilEmpty() {
    // Rounded up, so that the buffer is empty by then and a check never comes back at the same instant.
    const std::chrono::duration<double> exact(bufferLevel() / behaviour.rowsPerSecond);
    return std::chrono::ceil<Duration>(exact) + std::chrono::microseconds(1);
}

void FakeMXW01Printer::scheduleEmptiedCheck() {
    later(untilEmpty(), [this] {
        // Rows that arrived during the wait have raised the level again, so the check waits anew
        // for what is left.
        if (bufferLevel() > 0) {
            scheduleEmptiedCheck();
            return;
        }
        if (lostSinceEmpty_) {
            lostSinceEmpty_ = false;
            notifyFlowControl(FlowControl::emptied);
        }
    });
}

void FakeMXW01Printer::scheduleFinish() {
    later(untilEmpty() + behaviour.finishDelay, [this] {
        // The print may have been cancelled or ended during the wait, or a new one begun that has
        // not been flushed yet.
        if (!printing_ || !flushed_) return;
        if (bufferLevel() > 0) {
            scheduleFinish();
            return;
        }
        printing_ = false;
        if (behaviour.reportsPrintEnd) notify(ID::printEnd, {0x00});
    });
}

void FakeMXW01Printer::notifyFlowControl(FlowControl flow) {
    notify(ID::flowControl, {std::uint8_t(flow == FlowControl::full ? 0x00 : 0x10)});
}

void FakeMXW01Printer::endPrint(PrintEnd end) {
    printing_ = false;
    notify(ID::printEnd, {std::uint8_t(end == PrintEnd::stopped ? 0xFF : 0x00)});
}

} // namespace quillop::test
