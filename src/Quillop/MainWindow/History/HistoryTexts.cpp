/*
 * Turns history entries into the words, symbol names and badge descriptions that the page shows.
 * The functions keep no state between calls, so the same badge function can serve both for
 * measuring a tile and for painting it. Dates are converted to local time in one helper, and file
 * sizes are worded in byteCountText for the summary and the subtitle alike. The default QLocale is
 * read at the call, so a new default shows the next time a text is made.
 */
#include "Quillop/MainWindow/History/HistoryTexts.h"

#include "PrintHistory/PrintHistory.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace quillop {

namespace {

// Drops the fraction of a second and gives the moment in the system's time zone, which the
// calendar arithmetic and the shown dates rely on.
QDateTime localDateTime(Date date) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
    return QDateTime::fromSecsSinceEpoch(seconds);
}

std::string counted(long long count, const std::string& unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// "3 days ago" or "in 3 days".
std::string away(long long count, const std::string& unit, bool past) {
    return past ? counted(count, unit) + " ago" : "in " + counted(count, unit);
}

// Whole calendar months from `from` to `to` (to later), counted on the local calendar.
int wholeMonths(const QDateTime& from, const QDateTime& to) {
    int months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    // The month numbers alone count a month that has only begun. From 20 January to 10 March they
    // give 2, but 20 January plus 2 months is 20 March, past the end, so the result is 1.
    if (months > 0 && from.addMonths(months) > to) --months;
    return std::max(0, months);
}

} // namespace

std::string sourceSymbol(PrintSource source) {
    switch (source) {
    case PrintSource::menu:
        return "macwindow";
    case PrintSource::api:
        return "network";
    case PrintSource::airPrint:
        return "printer";
    case PrintSource::hub:
        return "person.2";
    case PrintSource::shortcuts:
        return "square.2.layers.3d";
    }
    // Reached only by a value outside the enumerators, which then gets the menu's symbol.
    return "macwindow";
}

std::string helpText(const HistoryEntry& entry) {
    if (!entry.sender) return entry.title;
    // Hub senders read "From Ann": after the title they go on the sentence in lower case. Only an ASCII capital
    // changes; any other first character is kept as it is.
    std::string sender = *entry.sender;
    if (!sender.empty() && sender[0] >= 'A' && sender[0] <= 'Z') sender[0] = char(sender[0] - 'A' + 'a');
    return entry.title + ", " + sender;
}

std::optional<CountBadge> countBadge(const HistoryEntry& entry) {
    // A missing count is treated like a single print: no badge.
    if (!entry.times || *entry.times < 2) return std::nullopt;
    const std::string count = std::to_string(*entry.times);
    return CountBadge{"×" + count, "Printed " + count + " times"};
}

std::optional<OutcomeBadge> outcomeBadge(const HistoryEntry& entry) {
    switch (entry.outcome.kind()) {
    case HistoryEntry::Outcome::Kind::simulated:
        return OutcomeBadge{OutcomeBadge::Kind::simulated, "eye.circle.fill", "Simulated"};
    case HistoryEntry::Outcome::Kind::failed:
        return OutcomeBadge{OutcomeBadge::Kind::failed, "exclamationmark.circle.fill", "Failed"};
    case HistoryEntry::Outcome::Kind::printed:
    case HistoryEntry::Outcome::Kind::sent:
        // These two are the normal results and carry no badge.
        break;
    }
    return std::nullopt;
}

std::string relativeDate(Date date, Date now) {
    // The span is always taken from the earlier to the later moment, so one chain of limits serves
    // both directions and `past` only picks the wording. Equal moments count as past.
    const bool past = date <= now;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(past ? now - date : date - now).count();
    if (seconds < 1) return "now";
    if (seconds < 60) return away(seconds, "second", past);
    // Division drops the remainder here and below: 119 seconds are "1 minute ago".
    if (seconds < 3600) return away(seconds / 60, "minute", past);
    if (seconds < 86400) return away(seconds / 3600, "hour", past);
    // A day is a span of 24 hours, not a change of date: 30 hours ago is "yesterday", while 23
    // hours ago stays "23 hours ago" even across midnight.
    const long long days = seconds / 86400;
    if (days == 1) return past ? "yesterday" : "tomorrow";
    const QDateTime earlier = localDateTime(past ? date : now), later = localDateTime(past ? now : date);
    // Months are settled before days and weeks because their length varies. From 1 February to 1
    // March of a common year is only 28 days but a whole month, "last month"; from 1 to 31 January
    // is 30 days and no whole month, so it becomes "4 weeks ago".
    const int months = wholeMonths(earlier, later);
    if (months == 0) {
        if (days < 7) return away(days, "day", past);
        const long long weeks = days / 7;
        if (weeks == 1) return past ? "last week" : "next week";
        return away(weeks, "week", past);
    }
    if (months < 12) {
        if (months == 1) return past ? "last month" : "next month";
        return away(months, "month", past);
    }
    const int years = months / 12;
    if (years == 1) return past ? "last year" : "next year";
    return away(years, "year", past);
}

std::string entryDateText(Date date) {
    const QLocale locale;
    // The locale's long date without the weekday and with the month abbreviated: "Dec 16, 2026".
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The US English format "dddd, MMMM d, yyyy" loses its weekday here and ends as "MMM d, yyyy".
    // The single d of the day number doesn't match four of them. Where the weekday comes last, a
    // space is left over, which trimmed() takes off below.
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QDateTime local = localDateTime(date);
    return (locale.toString(local.date(), format.trimmed()) + ", " +
            locale.toString(local.time(), QLocale::ShortFormat))
        .toStdString();
}

std::string byteCountText(std::int64_t bytes) {
    // Decimal units, as file managers count file sizes.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat).toStdString();
}

std::string pickedSummary(const std::vector<HistoryEntry>& entries) {
    double length = 0;
    std::int64_t bytes = 0;
    for (const HistoryEntry& entry : entries) {
        // A row takes 0.125 mm, so 648 rows make 81 mm. The sum is rounded once at the end: three
        // prints of 3 rows give 1.125 mm and show as 1 mm, where rounding each print first would
        // give 0.
        length += double(entry.rows) * 0.125;
        bytes += entry.bytes;
    }
    std::string text;
    if (length >= 1000) {
        // to_chars writes a point whatever the locale.
        char digits[32];
        // No terminating null is written, so the text ends at written.ptr. For 12320 rows the
        // length is 1540 mm, which gives "1.5 m".
        const auto written = std::to_chars(digits, digits + sizeof digits, length / 1000, std::chars_format::fixed, 1);
        text = std::string(digits, written.ptr) + " m";
    } else {
        text = std::to_string(std::lround(length)) + " mm";
    }
    return text + " of paper, " + byteCountText(bytes);
}

std::string historySubtitle(std::size_t count, std::int64_t totalBytes) {
    if (count == 0) return {};
    return std::to_string(count) + " of " + std::to_string(PrintHistory::limit) + " kept, " + byteCountText(totalBytes);
}

// Collects the parts in the order they are shown and joins them at the end, so a part that doesn't
// apply leaves no stray separator. A print repeated three times reads "Printed · From the app · On
// Desk · 3 times, the last " and then its date.
std::string provenance(const HistoryEntry& entry) {
    std::vector<std::string> parts;
    switch (entry.outcome.kind()) {
    case HistoryEntry::Outcome::Kind::printed:
        parts.push_back("Printed");
        break;
    case HistoryEntry::Outcome::Kind::simulated:
        parts.push_back("Simulated, not printed");
        break;
    case HistoryEntry::Outcome::Kind::sent:
        parts.push_back("Sent through the hub");
        break;
    case HistoryEntry::Outcome::Kind::failed:
        parts.push_back("Failed: " + entry.outcome.failureText());
        break;
    }
    switch (entry.source) {
    case PrintSource::menu:
        parts.push_back("From the app");
        break;
    case PrintSource::api:
        parts.push_back("From the HTTP API");
        break;
    case PrintSource::airPrint:
        parts.push_back("From AirPrint");
        break;
    case PrintSource::shortcuts:
        parts.push_back("From Shortcuts");
        break;
    case PrintSource::hub:
        // A sender already begins with "From", so it is used as it stands.
        parts.push_back(entry.sender.value_or("From the Quillop hub"));
        break;
    }
    if (entry.printer) parts.push_back("On " + entry.printer->name);
    const std::string date = entryDateText(entry.date);
    if (entry.printCount() > 1)
        parts.push_back(std::to_string(entry.printCount()) + " times, the last " + date);
    else
        parts.push_back(date);
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " · ") + part;
    return text;
}

} // namespace quillop
