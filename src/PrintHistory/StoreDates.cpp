/*
 * Converts between the clock's dates and the text the stores keep. Writing rounds down to a whole
 * second and splits it into a UTC day and time of day. Reading goes the other way: fixed positions
 * are checked first, then the ranges, then the zone, and last whether the clock can hold the
 * result. Text that fails a step gives none.
 */
#include "PrintHistory/StoreDates.h"

#include <cstdio>
#include <limits>

namespace quillop {

namespace {

using std::chrono::floor;
using Seconds = std::chrono::seconds;

// Reads exactly `count` decimal digits at `at`.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isAt(std::string_view text, std::size_t at, char c) {
    return at < text.size() && text[at] == c;
}

} // namespace

Date wholeSeconds(Date date) {
    // Floor rounds towards the past even before 1970: -0.5 s becomes -1 s, where a plain cast
    // would give 0.
    return Date(floor<Seconds>(date.time_since_epoch()));
}

std::string isoDateText(Date date) {
    const auto secondsSinceEpoch = floor<Seconds>(date.time_since_epoch());
    // Floored days keep the time of day from being negative: -1 s is day -1 plus 86399 s,
    // 1969-12-31T23:59:59Z.
    const auto days = floor<std::chrono::days>(secondsSinceEpoch);
    const std::chrono::year_month_day ymd{std::chrono::sys_days(days)};
    const std::chrono::hh_mm_ss time(secondsSinceEpoch - days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return text;
}

std::optional<Date> dateFromIsoText(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS followed by the zone.
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (!isAt(text, 4, '-') || !isAt(text, 7, '-') || !isAt(text, 10, 'T') || !isAt(text, 13, ':') ||
        !isAt(text, 16, ':'))
        return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    long long offsetSeconds = 0;
    // The seconds' digits were found at 17 and 18, so the text has at least 19 characters and
    // substr cannot throw. A fraction such as ".5Z" lands in the zone and is refused.
    const std::string_view zone = text.substr(19);
    if (zone == "Z") {
        offsetSeconds = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        const auto zoneHours = digits(zone, 1, 2), zoneMinutes = digits(zone, 4, 2);
        if (!zoneHours || !zoneMinutes || *zoneHours > 23 || *zoneMinutes > 59) return std::nullopt;
        // Subtracted below, as the offset is how far local time runs ahead of UTC: 10:15:00+01:00
        // gives 09:15:00Z.
        offsetSeconds = (*zoneHours * 3600LL + *zoneMinutes * 60LL) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }

    const std::chrono::year_month_day ymd{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                                          std::chrono::day(unsigned(*day))};
    // Refuses days the month lacks, such as February 30, before sys_days would carry them into the
    // next month.
    if (!ymd.ok()) return std::nullopt;
    const long long daysSinceEpoch = std::chrono::sys_days(ymd).time_since_epoch().count();
    const long long secondsSinceEpoch =
        daysSinceEpoch * 86400LL + *hour * 3600LL + *minute * 60LL + *second - offsetSeconds;

    // The clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
    constexpr long long limit = std::numeric_limits<Date::rep>::max() / Date::period::den;
    // Tested while still in seconds, since the conversion to the clock's finer unit would overflow
    // for a year such as 9999.
    if (secondsSinceEpoch > limit || secondsSinceEpoch < -limit) return std::nullopt;
    return Date(Seconds(secondsSinceEpoch));
}

} // namespace quillop
