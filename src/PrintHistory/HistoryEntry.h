#pragma once

#include "PrintRendering/PrintSource.h"
#include "Runtime/Time.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>

namespace quillop {

// The record of one print that the history keeps. Its fields are fixed once made; the history changes an
// entry by making a new one.
struct HistoryEntry {
    // How the print ended.
    class Outcome {
    public:
        enum class Kind {
            // Sent, and the send step finished without a failure.
            printed,
            // Simulation was on: recorded, not sent.
            simulated,
            // Passed on through the hub.
            sent,
            // Failed at the printer; the text is the failure's user message.
            failed,
        };

        static Outcome printed() { return Outcome(Kind::printed, {}); }
        static Outcome simulated() { return Outcome(Kind::simulated, {}); }
        static Outcome sent() { return Outcome(Kind::sent, {}); }
        static Outcome failed(std::string text) { return Outcome(Kind::failed, std::move(text)); }

        Kind kind() const { return kind_; }
        // The failure text; empty for the other cases.
        const std::string& failureText() const { return text_; }

        bool operator==(const Outcome&) const = default;

    private:
        Outcome(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        std::string text_;
    };

    // The printer the print was meant for.
    struct Printer {
        // The kept printer's identifier, in upper-case text form.
        std::string id;
        // Its name when the print was recorded.
        std::string name;

        bool operator==(const Printer&) const = default;
    };

    // Names the entry's PNG file; a print recorded again with the same picture keeps it.
    QUuid id;
    // When the outcome was recorded, in whole seconds.
    Date date;
    std::string title;
    PrintSource source = PrintSource::menu;
    std::optional<std::string> sender;
    // 384-dot rows of the print.
    std::int64_t rows = 0;
    // The size of the entry's PNG file as written.
    std::int64_t bytes = 0;
    Outcome outcome = Outcome::printed();
    std::optional<Printer> printer;
    // How many times the same picture was recorded; absent means once.
    std::optional<std::int64_t> times;

    std::int64_t printCount() const { return times.value_or(1); }
    // The length of paper, at 8 rows to the millimetre.
    double millimeters() const { return double(rows) * 0.125; }

    bool operator==(const HistoryEntry&) const = default;
};

} // namespace quillop
