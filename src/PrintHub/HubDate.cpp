/*
 * Reads a date strictly from left to right and turns it into a point in UTC. The helpers share one
 * cursor, which they move only on success, and the first part that doesn't fit ends the reading
 * with none.
 */
#include "PrintHub/HubDate.h"

#include <chrono>

namespace quillop {

namespace {

// Reads exactly `count` digits at `at`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& at, int count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

} // namespace

std::optional<Date> readHubDate(std::string_view text) {
    using namespace std::chrono;
    std::size_t at = 0;
    auto year = digits(text, at, 4);
    if (!year || !expect(text, at, '-')) return std::nullopt;
    auto month = digits(text, at, 2);
    if (!month || !expect(text, at, '-')) return std::nullopt;
    auto day = digits(text, at, 2);
    if (!day || !expect(text, at, 'T')) return std::nullopt;
    auto hour = digits(text, at, 2);
    if (!hour || !expect(text, at, ':')) return std::nullopt;
    auto minute = digits(text, at, 2);
    if (!minute || !expect(text, at, ':')) return std::nullopt;
    auto second = digits(text, at, 2);
    if (!second) return std::nullopt;

    const year_month_day ymd{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                             std::chrono::day(unsigned(*day))};
    // ok() knows the length of each month, so 30 February is refused. A second of 60 is refused
    // too.
    if (!ymd.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    nanoseconds fraction{0};
    if (at < text.size() && text[at] == '.') {
        ++at;
        // The worth of the first digit in nanoseconds: .25 gives 200,000,000 + 50,000,000. After
        // nine digits the scale is 0, so further ones add nothing.
        std::int64_t scale = 100'000'000;
        std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits past the ninth are below a nanosecond and are read but not kept.
            fraction += nanoseconds((text[at] - '0') * scale);
            scale /= 10;
            ++at;
        }
        if (at == first) return std::nullopt;
    }

    minutes offset{0};
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        auto oh = digits(text, at, 2);
        if (!oh) return std::nullopt;
        // The colon is optional but the minutes are not: +02:00 and +0200 are read, +02 is
        // refused.
        if (at < text.size() && text[at] == ':') ++at;
        auto om = digits(text, at, 2);
        if (!om || *oh > 23 || *om > 59) return std::nullopt;
        offset = minutes(sign * (*oh * 60 + *om));
    } else {
        return std::nullopt;
    }
    // Text left over after the zone makes the whole date invalid.
    if (at != text.size()) return std::nullopt;

    const auto local = sys_days(ymd) + hours(*hour) + minutes(*minute) + std::chrono::seconds(*second) + fraction;
    // The offset is how far local time is ahead of UTC, so it is subtracted: 09:30 at +02:00
    // becomes 07:30.
    return time_point_cast<Date::duration>(local - offset);
}

} // namespace quillop
