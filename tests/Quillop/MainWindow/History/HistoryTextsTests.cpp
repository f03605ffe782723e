// The History page's words as tables: the selection's summary, the detail's provenance, the tiles' tooltips,
// badges and relative dates, and the page's subtitle.
#include "Quillop/MainWindow/History/HistoryFixtures.h"
#include "Quillop/MainWindow/History/HistoryTexts.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace quillop {
namespace {

using test::historyEntry;
using namespace std::chrono_literals;

// English (US) words and UTC dates for the duration of a test; a comma locale where a case asks for one.
class HistoryTextsTest : public ::testing::Test {
protected:
    // Expected texts such as "8:00 AM" hold only with this locale and zone, so both are set before
    // each test. The old TZ is copied into a string first, because setenv may overwrite what
    // getenv points to. tzset() comes last, so that the C library reads the new value.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        oldTZ_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Runs after a failed expectation too, so the German locale one test sets doesn't reach the
    // next. The locales go back to C rather than to what they were; only TZ is truly restored.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
        if (oldTZ_)
            setenv("TZ", oldTZ_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // No value means TZ wasn't set at all, which differs from set but empty: TearDown then removes
    // the variable instead of writing one.
    std::optional<std::string> oldTZ_;
};

// Makes one entry per row count, each with the same byte size, so the number of entries fixes the
// byte total: three counts at the default size give 3.0 kB whatever their lengths.
std::vector<HistoryEntry> ofRows(std::initializer_list<std::int64_t> rows, std::int64_t bytesEach = 1000) {
    std::vector<HistoryEntry> entries;
    for (const std::int64_t count : rows) entries.push_back(historyEntry("p", std::nullopt, count, bytesEach));
    return entries;
}

TEST_F(HistoryTextsTest, PickedSummarySwitchesToMetresWithAPointInEveryLocale) {
    // Eight rows make a millimetre: 400 + 244 rows are 80.5 mm. The unit depends on the length
    // before rounding, so 7999 rows stay in millimetres and 8000 are the first to be given in
    // metres.
    const std::pair<std::vector<HistoryEntry>, const char*> table[] = {
        {ofRows({400, 244}), "81 mm of paper, 2.0 kB"}, // 80.5 mm: the half rounds up
        {ofRows({7992}), "999 mm of paper, 1.0 kB"},
        {ofRows({4000, 3999}), "1000 mm of paper, 2.0 kB"}, // 999.875 mm rounds to 1000, still below a metre
        {ofRows({8000}), "1.0 m of paper, 1.0 kB"},
        {ofRows({4000, 4000, 4000}), "1.5 m of paper, 3.0 kB"},
        {ofRows({3}, 0), "0 mm of paper, 0 bytes"},
    };
    for (const auto& [entries, text] : table) EXPECT_EQ(pickedSummary(entries), text);

    // Where the decimal separator is a comma the byte count follows the locale; the metres do not.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Returns null where the German locale isn't installed. The test goes on then, but the C
    // library still writes a point, so a pass proves less; the message on failure says which case
    // it was.
    const bool cLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(pickedSummary(ofRows({4000, 4000, 4000})), "1.5 m of paper, 3,0 kB")
        << "C library in German: " << cLocale;
    // Whole millimetres have no separator, so only the byte count changes from the first row of
    // the table.
    EXPECT_EQ(pickedSummary(ofRows({400, 244})), "81 mm of paper, 2,0 kB");
}

TEST_F(HistoryTextsTest, ProvenanceJoinsTheExistingPartsWithMiddleDots) {
    const HistoryEntry::Printer desk{"11111111-1111-1111-1111-111111111111", "Desk"};
    // 2027-01-15 08:00:00 UTC.
    const Date date{std::chrono::seconds(1'800'000'000)};
    // Checked once against a literal, then reused in the table, so that a wrong date format fails
    // here and not only in every row below.
    const std::string when = entryDateText(date);
    EXPECT_EQ(when, "Jan 15, 2027, 8:00 AM");

    // Builds an entry with just the parts a row is about; the count and the sender are absent
    // unless given.
    auto entry = [&](HistoryEntry::Outcome outcome, PrintSource source, std::optional<HistoryEntry::Printer> printer,
                     std::optional<std::int64_t> times = std::nullopt,
                     std::optional<std::string> sender = std::nullopt) {
        HistoryEntry made = historyEntry("Shopping", std::move(printer));
        made.date = date;
        made.outcome = std::move(outcome);
        made.source = source;
        made.times = times;
        made.sender = std::move(sender);
        return made;
    };
    using Outcome = HistoryEntry::Outcome;
    // The order is outcome, origin, printer, date. A missing printer drops its part together with
    // the dot. A count of 1 reads like no count, while 3 changes the date part to "3 times, the
    // last …". A sender takes the place of the source: the hub's entry says "From Ann" with one
    // and "From the Quillop hub" without.
    const std::pair<HistoryEntry, std::string> table[] = {
        {entry(Outcome::printed(), PrintSource::menu, desk), "Printed · From the app · On Desk · " + when},
        {entry(Outcome::printed(), PrintSource::menu, desk, 1), "Printed · From the app · On Desk · " + when},
        {entry(Outcome::printed(), PrintSource::api, desk, 3),
         "Printed · From the HTTP API · On Desk · 3 times, the last " + when},
        {entry(Outcome::simulated(), PrintSource::airPrint, std::nullopt),
         "Simulated, not printed · From AirPrint · " + when},
        {entry(Outcome::failed("The printer is out of paper."), PrintSource::shortcuts, desk),
         "Failed: The printer is out of paper. · From Shortcuts · On Desk · " + when},
        {entry(Outcome::sent(), PrintSource::hub, std::nullopt, std::nullopt, "From Ann"),
         "Sent through the hub · From Ann · " + when},
        {entry(Outcome::printed(), PrintSource::hub, std::nullopt), "Printed · From the Quillop hub · " + when},
    };
    for (const auto& [made, text] : table) EXPECT_EQ(provenance(made), text);
}

TEST_F(HistoryTextsTest, TooltipsAndBadges) {
    HistoryEntry entry = historyEntry("Shopping");
    // "From Ann" loses its capital after the comma, but "Émile" keeps its own. An empty sender
    // still counts as one and leaves the comma and space behind.
    const std::pair<std::optional<std::string>, const char*> senders[] = {
        {std::nullopt, "Shopping"},       {"From Ann", "Shopping, from Ann"}, {"from ann", "Shopping, from ann"},
        {"2 of us", "Shopping, 2 of us"}, {"Émile", "Shopping, Émile"},       {"", "Shopping, "},
    };
    for (const auto& [sender, text] : senders) {
        entry.sender = sender;
        EXPECT_EQ(helpText(entry), text) << sender.value_or("no sender");
    }

    // The badge starts at 2; a single print looks the same as an entry without a count.
    const std::pair<std::optional<std::int64_t>, std::optional<CountBadge>> counts[] = {
        {std::nullopt, std::nullopt},
        {1, std::nullopt},
        {2, CountBadge{"×2", "Printed 2 times"}},
        {12, CountBadge{"×12", "Printed 12 times"}},
    };
    for (const auto& [times, badge] : counts) {
        entry.times = times;
        EXPECT_EQ(countBadge(entry), badge) << times.value_or(0);
    }

    using Outcome = HistoryEntry::Outcome;
    // Only outcomes that put nothing on paper get a badge. The reason "No paper" doesn't appear in
    // it, just "Failed".
    const std::pair<Outcome, std::optional<OutcomeBadge>> outcomes[] = {
        {Outcome::printed(), std::nullopt},
        {Outcome::sent(), std::nullopt},
        {Outcome::simulated(), OutcomeBadge{OutcomeBadge::Kind::simulated, "eye.circle.fill", "Simulated"}},
        {Outcome::failed("No paper"),
         OutcomeBadge{OutcomeBadge::Kind::failed, "exclamationmark.circle.fill", "Failed"}},
    };
    for (const auto& [outcome, badge] : outcomes) {
        entry.outcome = outcome;
        EXPECT_EQ(outcomeBadge(entry), badge);
    }

    EXPECT_EQ(sourceSymbol(PrintSource::menu), "macwindow");
    EXPECT_EQ(sourceSymbol(PrintSource::api), "network");
    EXPECT_EQ(sourceSymbol(PrintSource::airPrint), "printer");
    EXPECT_EQ(sourceSymbol(PrintSource::hub), "person.2");
    EXPECT_EQ(sourceSymbol(PrintSource::shortcuts), "square.2.layers.3d");
}

TEST_F(HistoryTextsTest, RelativeDatesInWords) {
    // 2027-01-20 12:00 UTC.
    const Date now{std::chrono::seconds(1'800'446'400)};
    // Elapsed time decides, not the calendar: 47 hours before noon is two dates back and still
    // "yesterday". Parts of a unit are dropped, so 150 minutes are 2 hours and 15 days are 2
    // weeks. A single day, week, month or year gets a word instead of a number.
    const std::pair<Date, const char*> table[] = {
        {now, "now"},
        {now - 1s, "1 second ago"},
        {now - 59s, "59 seconds ago"},
        {now - 60s, "1 minute ago"},
        {now - 150min, "2 hours ago"},
        {now - 23h, "23 hours ago"},
        {now - 24h, "yesterday"},
        {now - 47h, "yesterday"},
        {now - 48h, "2 days ago"},
        {now - 24h * 7, "last week"},
        {now - 24h * 15, "2 weeks ago"},
        {now - 24h * 35, "last month"},
        {now - 24h * 100, "3 months ago"},
        {now - 24h * 370, "last year"},
        {now - 24h * 800, "2 years ago"},
        {now + 2h, "in 2 hours"},
        {now + 30h, "tomorrow"},
    };
    for (const auto& [date, text] : table) EXPECT_EQ(relativeDate(date, now), text) << text;
}

TEST_F(HistoryTextsTest, SubtitleCountsTheKeptPrintsAndTheirBytes) {
    // An empty history has no subtitle at all. Sizes use decimal units, so 999 is still in bytes
    // and 1'234'567 becomes 1.2 MB.
    EXPECT_EQ(historySubtitle(0, 0), "");
    EXPECT_EQ(historySubtitle(1, 999), "1 of 100 kept, 999 bytes");
    EXPECT_EQ(historySubtitle(42, 1'234'567), "42 of 100 kept, 1.2 MB");
}

} // namespace
} // namespace quillop
