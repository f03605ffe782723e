#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "PrintRendering/PrintSource.h"
#include "Runtime/Time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// The words of the History page, its tiles and its side panels, as plain functions of the history's entries.
// Counts are plain decimal integers; byte counts and dates follow the user's locale (QLocale's default).

// The symbol that stands for where a print came from.
std::string sourceSymbol(PrintSource source);

// A tile's tooltip: the title, and the sender after a comma with its first letter lowered ("Shopping, from Ann").
std::string helpText(const HistoryEntry& entry);

// The badge at a tile's top-leading corner, for a print recorded two times or more: "×2", "Printed 2 times".
struct CountBadge {
    std::string text;
    std::string toolTip;
    bool operator==(const CountBadge&) const = default;
};
std::optional<CountBadge> countBadge(const HistoryEntry& entry);

// The badge at a tile's top-trailing corner, for a print that was only simulated or that failed; the failure's
// message is left to the detail.
struct OutcomeBadge {
    enum class Kind { simulated, failed };
    Kind kind;
    std::string symbol;
    std::string toolTip;
    bool operator==(const OutcomeBadge&) const = default;
};
std::optional<OutcomeBadge> outcomeBadge(const HistoryEntry& entry);

// How long ago `date` was, seen from `now`, in English words with named days where there are some:
// "now", "5 minutes ago", "2 hours ago", "yesterday", "3 days ago", "last week", "in 2 hours".
std::string relativeDate(Date date, Date now);

// A date with the abbreviated date and the short time of the user's locale.
std::string entryDateText(Date date);

// A byte count worded as a file size in the user's locale ("12.3 kB").
std::string byteCountText(std::int64_t bytes);

// The paper and disk space that prints take: "81 mm of paper, 12.3 kB"; a metre and more as "1.5 m", written
// with a point whatever the locale.
std::string pickedSummary(const std::vector<HistoryEntry>& entries);

// The page's subtitle: "12 of 100 kept, 1.2 MB"; empty without entries.
std::string historySubtitle(std::size_t count, std::int64_t totalBytes);

// The detail's line under the title: outcome, source, printer and date, those that exist, joined by " · ".
std::string provenance(const HistoryEntry& entry);

} // namespace quillop
