#pragma once

#include "Runtime/Time.h"

#include <chrono>
#include <string>

// The waits of a printer connection and its print sequence. Every one is a suspension on the connection's
// clock; the polls are short because replies come as notifications that nothing else signals.
namespace quillop::ConnectionTimings {

using namespace std::chrono_literals;

// A ready printer is asked for its status this often (not while it prints).
inline constexpr Duration statusPollInterval = 60s;
// How often a command request looks for its reply, and the print for its end.
inline constexpr Duration replyPoll = 20ms;
// How often a print looks whether another print let go of the printer, or whether the link became ready.
inline constexpr Duration claimPoll = 100ms;
// How long a print waits for a printer that is not ready yet.
inline constexpr Duration readinessWindow = 5s;
// Reply windows.
inline constexpr Duration printRequestWindow = 2s;
inline constexpr Duration cancelWindow = 2s;
inline constexpr Duration temperatureWindow = 1s;
// Between two temperature readings while a hot printhead cools.
inline constexpr Duration coolingStep = 3s;
// A stored status is trusted this long for its temperature and its out-of-paper report.
inline constexpr Duration statusTrustedFor = 120s;
// Right after a completed print the printer may still report a problem that is over; it is ignored this long.
inline constexpr Duration problemsIgnoredAfterPrint = 3s;
// The end of a print is awaited for the rows at 25 a second, plus this.
inline constexpr int endWindowBaseSeconds = 20;
inline constexpr int endWindowRowsPerSecond = 25;

// A window as the log lines give it: "24.0 seconds".
inline std::string windowText(Duration window) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(window).count()) + ".0 seconds";
}

} // namespace quillop::ConnectionTimings
