/*
 * Answers Get-Printer-Attributes and builds the IPP values that describe the queue. On the
 * executor, jobsChanged reduces the job table to a small snapshot; on any thread,
 * printerAttributes joins it with the backend's report into a Shown. That Shown and the host are
 * the key to a small cache of encoded attributes, which description fills when nothing matches.
 * The answer is then put together from the cached bytes, with only the up-time written afresh.
 * Whatever else in the description can change must therefore be part of Shown, or clients would be
 * given old values.
 */
#include "PrintServer/IPPPrinter.h"

#include <ctime>

namespace quillop {

namespace {

// This and the next helpers choose the tag a plain value travels under. The choice matters: 3 as
// an integer and 3 as an enumeration have the same four payload bytes and differ only in the tag.
IPPValue keyword(std::string text) {
    return IPPValue::Keyword{std::move(text)};
}
IPPValue integer(std::int32_t n) {
    return IPPValue::Integer{n};
}
IPPValue enumeration(std::int32_t n) {
    return IPPValue::Enumeration{n};
}
IPPValue boolean(bool b) {
    return IPPValue::Boolean{b};
}
IPPValue text(std::string t) {
    return IPPValue::Text{std::move(t)};
}
IPPValue uri(std::string u) {
    return IPPValue::URI{std::move(u)};
}
// Encoded as nine bytes: 203 across and 203 along the feed in four bytes each, then the units
// byte, where 3 means dots per inch.
IPPValue resolution203() {
    return IPPValue::Resolution{203, 203, 3};
}

} // namespace

// Keeps order and duplicates. An empty list gives no values, and an attribute without values is
// left out when encoded, so a caller that must always send the attribute has to pass at least one
// word, as description does with "none" for the state reasons.
std::vector<IPPValue> IPPPrinter::keywords(const std::vector<std::string>& words) {
    std::vector<IPPValue> values;
    for (const std::string& word : words) values.push_back(keyword(word));
    return values;
}

// Both numbers are in hundredths of a millimetre, as in Media: a width of 10160 means 101.6 mm.
IPPValue IPPPrinter::mediaSize(std::int32_t width, std::int32_t height) {
    return IPPValue::Collection{{{"x-dimension", {integer(width)}}, {"y-dimension", {integer(height)}}}};
}

// Nests the size as a collection inside this one. The zero margins, the source and the type repeat
// what description lists as supported for each of them, so a change here needs the same change
// there.
IPPValue IPPPrinter::mediaCol(std::int32_t width, std::int32_t height) {
    return IPPValue::Collection{{
        {"media-size", {mediaSize(width, height)}},
        {"media-bottom-margin", {integer(0)}},
        {"media-left-margin", {integer(0)}},
        {"media-right-margin", {integer(0)}},
        {"media-top-margin", {integer(0)}},
        {"media-source", {keyword("main")}},
        {"media-type", {keyword("stationery")}},
    }};
}

// Splits the date into a calendar day and a time of day, then packs them into the fixed 11 bytes.
// The date is taken as UTC, so the offset at the end is always plus zero hours and zero minutes.
IPPValue IPPPrinter::dateTime(Date date) {
    using namespace std::chrono;
    const auto since = date.time_since_epoch();
    // Rounds down rather than toward zero, so that a date before 1970 still leaves a time of day
    // that isn't negative.
    const auto days = floor<std::chrono::days>(since);
    const year_month_day calendar{sys_days(days)};
    const hh_mm_ss<nanoseconds> time{duration_cast<nanoseconds>(since - days)};
    const int year = int(calendar.year());
    // Whole tenths, cut off and not rounded: 250'000'000 ns gives 2.
    const auto deciseconds = time.subseconds().count() / 100'000'000;
    // The year takes two bytes, high one first: 2025 is 0x07E9 and gives 07 E9. The braces build
    // the string from a list of characters, so zero bytes, such as midnight's hour, are kept and
    // count toward the length.
    std::string bytes{char(year >> 8 & 0xFF),
                      char(year & 0xFF),
                      char(unsigned(calendar.month())),
                      char(unsigned(calendar.day())),
                      char(time.hours().count()),
                      char(time.minutes().count()),
                      char(time.seconds().count()),
                      char(deciseconds),
                      '+',
                      0,
                      0};
    return IPPValue::DateTime{std::move(bytes)};
}

// Runs on the executor, which owns the job table, and hands other threads a copy. stateChanged_
// must be updated before the call, since it is copied as it stands.
void IPPPrinter::jobsChanged() {
    JobsShown jobs;
    // An empty table counts as idle, and so does one that holds only pending or finished jobs.
    jobs.idle =
        std::none_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state == Job::State::processing; });
    // Counts pending jobs whether or not their document has arrived, plus the one being processed:
    // two pending and one processing give 3.
    jobs.queued = int(std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) {
        return j.state == Job::State::pending || j.state == Job::State::processing;
    }));
    jobs.stateChanged = stateChanged_;
    // An unchanged snapshot is not published again.
    if (*jobsShown_.read() != jobs) jobsShown_.publish(jobs);
}

// Derives the visible state from its two arguments alone, so equal inputs give equal results and
// the result can serve as a cache key. Idle comes from the jobs only: a disconnected printer still
// reads as idle, and its trouble shows in the message and the reasons.
IPPPrinter::Shown IPPPrinter::shown(const PrinterReport& report, const JobsShown& jobs) {
    Shown state;
    state.idle = jobs.idle;
    state.queued = jobs.queued;
    state.stateChanged = jobs.stateChanged;
    // An absent paper flag counts as paper present.
    const bool noPaper = report.paper == false;
    const char* const offline = "The printer isn't connected over Bluetooth. Is it switched on?";
    // Tested first, so while simulating no reason is reported, whatever the connection or the
    // paper. The supply level below still follows the paper flag.
    if (report.simulating) {
        state.message = "Simulating: prints are saved to History, not printed.";
    } else if (report.connected && noPaper) {
        state.message = "Out of paper.";
        state.reasons = {"media-empty-error"};
    } else if (report.connected) {
        state.message = state.idle ? "Ready." : "Printing.";
    } else if (noPaper) {
        state.message = offline;
        state.reasons = {"offline-report", "media-empty-error"};
    } else {
        state.message = offline;
        state.reasons = {"offline-report"};
    }
    // -3: the amount is not known, but some remains.
    state.supplyLevel = noPaper ? 0 : -3;
    return state;
}

std::string IPPPrinter::printerAttributes(const IPPMessage& request, const std::string& host) {
    // A backend that knows no printer for the queue reads as a printer that is not connected.
    const std::shared_ptr<const PrinterReport> report = backend_->currentReport();
    // Copied out of both snapshots once; the lookup, the encoding and the cache entry all use this
    // same state, even if a newer one is published meanwhile.
    const Shown now = shown(report ? *report : PrinterReport{}, *jobsShown_.read());
    std::shared_ptr<const EncodedDescription> kept;
    {
        // Held only for the search. The shared pointer keeps the entry alive after the lock is
        // released, even when another thread drops it from the list.
        std::lock_guard lock(descriptionsMutex_);
        for (const auto& candidate : descriptions_)
            if (candidate->host == host && candidate->shown == now) kept = candidate;
    }
    if (!kept) {
        // Made outside the lock: another request may make the same one meanwhile, which costs only the time.
        auto made = std::make_shared<EncodedDescription>(EncodedDescription{host, now, {}});
        // Each attribute is encoded apart, so that a request for a few names can pick out their
        // bytes without encoding anything again.
        for (const IPPAttribute& attribute : description(host, now)) {
            std::string bytes;
            attribute.encode(bytes);
            made->attributes.emplace_back(attribute.name, std::move(bytes));
        }
        // The answer uses this entry even if another request replaces it in the list right away.
        kept = made;
        std::lock_guard lock(descriptionsMutex_);
        // Removes the host's earlier entry, so there is at most one for each host and a state that
        // has passed doesn't take up room.
        std::erase_if(descriptions_, [&](const auto& old) { return old->host == host; });
        descriptions_.insert(descriptions_.begin(), kept);
        // One entry is added at a time, so dropping one is enough to hold the limit. The last is
        // the one made longest ago; a lookup that finds an entry doesn't move it forward.
        if (descriptions_.size() > keptDescriptions) descriptions_.pop_back();
    }
    const std::set<std::string> names = requestedAttributes(request, {"all"});
    // Any of these three group names selects the whole list, not just that group's attributes.
    const bool everything = names.count("all") || names.count("printer-description") || names.count("job-template");
    // The answer without attributes ends with an empty printer group, then the end tag: they go in between.
    std::string out = answer(request, IPPStatus::ok, std::nullopt, {IPPGroup{IPPGroup::Tag::printer, {}}}).encoded();
    // Removes the end tag, which is the last byte because this message carries no document data.
    // It is added again after the attributes.
    out.pop_back();
    for (const auto& [name, bytes] : kept->attributes) {
        // A requested name that matches no attribute simply adds nothing here.
        if (!everything && !names.count(name)) continue;
        out += bytes;
        // The one value that moves on its own: an integer, the attribute's last four bytes.
        if (name == "printer-up-time") {
            // Written into the answer's own copy; the cached bytes are shared between threads and
            // must stay as they are. The loop goes from the last byte backwards, lowest bits
            // first: for 300, or 0x012C, the last byte becomes 2C and the one before it 01. This
            // holds only while the attribute has a single integer value.
            const auto upTime = std::uint32_t(queueTime());
            for (int i = 0; i < 4; ++i) out[out.size() - 1 - i] = char(upTime >> (8 * i) & 0xFF);
        }
    }
    out += char(0x03);
    return out;
}

// Builds the full list in the order the answer keeps. Apart from the up-time, which
// printerAttributes overwrites, the values depend only on the host, the given state and what is
// fixed for the queue's life; that is what allows the encoded result to be reused.
std::vector<IPPAttribute> IPPPrinter::description(const std::string& host, const Shown& state) const {
    std::vector<IPPValue> mediaCols, mediaSizes, mediaKeywords, formats, icons, operationCodes;
    for (const Media& media : supportedMedia) {
        mediaCols.push_back(mediaCol(media.width, media.height));
        mediaSizes.push_back(mediaSize(media.width, media.height));
        mediaKeywords.push_back(keyword(media.keyword));
    }
    for (std::string_view format : documentFormats) formats.push_back(IPPValue::MimeMediaType{std::string(format)});
    // Added after the specific formats; it is also the value given as document-format-default.
    formats.push_back(IPPValue::MimeMediaType{"application/octet-stream"});
    // The links repeat the host the client asked through, so they differ between hosts, which is
    // why the cache keeps an entry for each.
    for (int size : iconSizes)
        icons.push_back(uri("http://" + host + configuration_.path + "/icon-" + std::to_string(size) + ".png"));
    for (Operation operation : operations) operationCodes.push_back(enumeration(std::int32_t(operation)));
    // The level is the one shown chose: 0 without paper, otherwise -3.
    const std::string supply = "index=1;class=supplyThatIsConsumed;type=other;unit=percent;maxcapacity=100;level=" +
                               std::to_string(state.supplyLevel) + ";";
    // Whole seconds since the queue started, counted from 1: a change at the very start gives 1,
    // the same as printer-config-change-time, and one after 2.7 seconds gives 3. It is held to the
    // largest 32-bit integer where it is used below.
    const auto stateChangeTime =
        std::chrono::duration_cast<std::chrono::seconds>(state.stateChanged - started_).count() + 1;

    return std::vector<IPPAttribute>{
        {"charset-configured", {IPPValue::Charset{"utf-8"}}},
        {"charset-supported", {IPPValue::Charset{"utf-8"}}},
        {"color-supported", {boolean(false)}},
        {"compression-supported", {keyword("none")}},
        {"copies-default", {integer(1)}},
        {"copies-supported", {IPPValue::Range{1, 10}}},
        {"document-format-default", {IPPValue::MimeMediaType{"application/octet-stream"}}},
        {"document-format-supported", formats},
        {"finishings-default", {enumeration(3)}},
        {"finishings-supported", {enumeration(3)}},
        {"generated-natural-language-supported", {IPPValue::NaturalLanguage{"en"}}},
        {"ipp-features-supported", {keyword("ipp-everywhere")}},
        {"ipp-versions-supported", keywords({"1.1", "2.0"})},
        {"job-ids-supported", {boolean(true)}},
        {"job-creation-attributes-supported",
         keywords({"copies", "media", "media-col", "orientation-requested", "print-color-mode", "print-quality",
                   "print-scaling", "printer-resolution", "sides"})},
        {"media-bottom-margin-supported", {integer(0)}},
        {"media-col-database", mediaCols},
        {"media-col-default", {mediaCol(supportedMedia[0].width, supportedMedia[0].height)}},
        {"media-col-ready", mediaCols},
        {"media-col-supported", keywords({"media-size", "media-bottom-margin", "media-left-margin",
                                          "media-right-margin", "media-top-margin", "media-source", "media-type"})},
        {"media-default", {keyword(supportedMedia[0].keyword)}},
        {"media-left-margin-supported", {integer(0)}},
        {"media-ready", mediaKeywords},
        {"media-right-margin-supported", {integer(0)}},
        {"media-size-supported", mediaSizes},
        {"media-source-supported", {keyword("main")}},
        {"media-supported", mediaKeywords},
        {"media-top-margin-supported", {integer(0)}},
        {"media-type-supported", {keyword("stationery")}},
        {"multiple-document-jobs-supported", {boolean(false)}},
        {"multiple-operation-time-out", {integer(std::int32_t(multipleOperationTimeOut.count()))}},
        {"multiple-operation-time-out-action", {keyword("abort-job")}},
        {"natural-language-configured", {IPPValue::NaturalLanguage{"en"}}},
        {"operations-supported", operationCodes},
        {"orientation-requested-default", {enumeration(3)}},
        {"orientation-requested-supported", {enumeration(3), enumeration(4), enumeration(5), enumeration(6)}},
        {"output-bin-default", {keyword("face-down")}},
        {"output-bin-supported", {keyword("face-down")}},
        {"page-ranges-supported", {boolean(false)}},
        {"pages-per-minute", {integer(4)}},
        {"pdl-override-supported", {keyword("attempted")}},
        {"preferred-attributes-supported", {boolean(false)}},
        {"print-color-mode-default", {keyword("monochrome")}},
        {"print-color-mode-supported", {keyword("monochrome")}},
        {"print-content-optimize-default", {keyword("auto")}},
        {"print-content-optimize-supported", {keyword("auto")}},
        {"print-quality-default", {enumeration(4)}},
        {"print-quality-supported", {enumeration(4)}},
        {"print-rendering-intent-default", {keyword("auto")}},
        {"print-rendering-intent-supported", {keyword("auto")}},
        {"print-scaling-default", {keyword("auto")}},
        {"print-scaling-supported", keywords({"auto", "auto-fit", "fill", "fit", "none"})},
        {"printer-config-change-date-time", {dateTime(startedDate_)}},
        {"printer-config-change-time", {integer(1)}},
        {"printer-device-id",
         {text("MFG:Generic;MDL:" + configuration_.makeAndModel + ";CMD:PDF,URF,PWGRaster,JPEG,PNG;")}},
        {"printer-geo-location", {IPPValue::Unknown{}}},
        {"printer-get-attributes-supported", {keyword("document-format")}},
        {"printer-icons", icons},
        {"printer-info", {text(configuration_.name)}},
        {"printer-is-accepting-jobs", {boolean(true)}},
        {"printer-kind", keywords({"document", "receipt"})},
        {"printer-location", {text("")}},
        {"printer-make-and-model", {text(configuration_.makeAndModel)}},
        {"printer-more-info", {uri("http://" + host + "/")}},
        {"printer-name", {IPPValue::Name{configuration_.name}}},
        {"printer-organization", {text("")}},
        {"printer-organizational-unit", {text("")}},
        {"printer-resolution-default", {resolution203()}},
        {"printer-resolution-supported", {resolution203()}},
        {"printer-state", {enumeration(state.idle ? 3 : 4)}},
        {"printer-state-change-date-time", {dateTime(dateOf(state.stateChanged))}},
        {"printer-state-change-time", {integer(std::int32_t(std::min<std::int64_t>(stateChangeTime, INT32_MAX)))}},
        {"printer-state-message", {text(state.message)}},
        {"printer-state-reasons", keywords(state.reasons.empty() ? std::vector<std::string>{"none"} : state.reasons)},
        {"printer-supply", {IPPValue::OctetString{supply}}},
        {"printer-supply-description", {text("Paper roll")}},
        {"printer-supply-info-uri", {uri("http://" + host + "/")}},
        {"printer-up-time", {integer(queueTime())}},
        {"printer-uri-supported", {uri("ipp://" + host + configuration_.path)}},
        {"printer-uuid",
         {uri("urn:uuid:" + configuration_.uuid.toString(QUuid::WithoutBraces).toLower().toStdString())}},
        {"pwg-raster-document-resolution-supported", {resolution203()}},
        {"pwg-raster-document-sheet-back", {keyword("normal")}},
        {"pwg-raster-document-type-supported", {keyword("sgray_8")}},
        {"queued-job-count", {integer(state.queued)}},
        {"sides-default", {keyword("one-sided")}},
        {"sides-supported", {keyword("one-sided")}},
        {"uri-authentication-supported", {keyword("none")}},
        {"uri-security-supported", {keyword("none")}},
        {"urf-supported",
         [] {
             std::vector<IPPValue> values;
             // Converted one by one because the table holds string views, while keywords takes
             // strings.
             for (std::string_view word : urfSupported) values.push_back(keyword(std::string(word)));
             return values;
         }()},
        {"which-jobs-supported", keywords({"completed", "not-completed"})},
    };
}

} // namespace quillop
