/*
 * Checks a queue's answer to Get-Printer-Attributes: which attributes it holds, in what order, and
 * how their values follow the Host header, the backend's report, the jobs and the clock. Most
 * tests call the fixture's attributes(), which builds and sends the request, and then read the
 * printer group through names(), values() or text(). Printer, backend and clock come from the base
 * fixture, so a test changes one of them and asks again to see the effect. Expected lists are
 * compared as vectors, so order counts as well as content.
 */
#include "IPPTesting.h"

using namespace quillop;
using namespace quillop::test;
using Operation = IPPPrinter::Operation;

namespace {

// The exact order of the answer, which is nearly but not quite alphabetical: job-ids-supported
// precedes job-creation-attributes-supported, and urf-supported follows the uri- names. Sorting
// this list would break the comparisons with it.
const std::vector<std::string> allNames{"charset-configured",
                                        "charset-supported",
                                        "color-supported",
                                        "compression-supported",
                                        "copies-default",
                                        "copies-supported",
                                        "document-format-default",
                                        "document-format-supported",
                                        "finishings-default",
                                        "finishings-supported",
                                        "generated-natural-language-supported",
                                        "ipp-features-supported",
                                        "ipp-versions-supported",
                                        "job-ids-supported",
                                        "job-creation-attributes-supported",
                                        "media-bottom-margin-supported",
                                        "media-col-database",
                                        "media-col-default",
                                        "media-col-ready",
                                        "media-col-supported",
                                        "media-default",
                                        "media-left-margin-supported",
                                        "media-ready",
                                        "media-right-margin-supported",
                                        "media-size-supported",
                                        "media-source-supported",
                                        "media-supported",
                                        "media-top-margin-supported",
                                        "media-type-supported",
                                        "multiple-document-jobs-supported",
                                        "multiple-operation-time-out",
                                        "multiple-operation-time-out-action",
                                        "natural-language-configured",
                                        "operations-supported",
                                        "orientation-requested-default",
                                        "orientation-requested-supported",
                                        "output-bin-default",
                                        "output-bin-supported",
                                        "page-ranges-supported",
                                        "pages-per-minute",
                                        "pdl-override-supported",
                                        "preferred-attributes-supported",
                                        "print-color-mode-default",
                                        "print-color-mode-supported",
                                        "print-content-optimize-default",
                                        "print-content-optimize-supported",
                                        "print-quality-default",
                                        "print-quality-supported",
                                        "print-rendering-intent-default",
                                        "print-rendering-intent-supported",
                                        "print-scaling-default",
                                        "print-scaling-supported",
                                        "printer-config-change-date-time",
                                        "printer-config-change-time",
                                        "printer-device-id",
                                        "printer-geo-location",
                                        "printer-get-attributes-supported",
                                        "printer-icons",
                                        "printer-info",
                                        "printer-is-accepting-jobs",
                                        "printer-kind",
                                        "printer-location",
                                        "printer-make-and-model",
                                        "printer-more-info",
                                        "printer-name",
                                        "printer-organization",
                                        "printer-organizational-unit",
                                        "printer-resolution-default",
                                        "printer-resolution-supported",
                                        "printer-state",
                                        "printer-state-change-date-time",
                                        "printer-state-change-time",
                                        "printer-state-message",
                                        "printer-state-reasons",
                                        "printer-supply",
                                        "printer-supply-description",
                                        "printer-supply-info-uri",
                                        "printer-up-time",
                                        "printer-uri-supported",
                                        "printer-uuid",
                                        "pwg-raster-document-resolution-supported",
                                        "pwg-raster-document-sheet-back",
                                        "pwg-raster-document-type-supported",
                                        "queued-job-count",
                                        "sides-default",
                                        "sides-supported",
                                        "uri-authentication-supported",
                                        "uri-security-supported",
                                        "urf-supported",
                                        "which-jobs-supported"};

class IPPAttributes : public IPPQueueTest {
protected:
    // An empty list leaves requested-attributes out of the request altogether, which asks for
    // everything. A host of std::nullopt is passed on to send() as a request without a Host
    // header. The checks are EXPECT because gtest's ASSERT macros need a function that returns
    // void; two groups means the operation group and then the printer group.
    IPPMessage attributes(std::vector<std::string> requested = {}, std::optional<std::string> host = "h:1") {
        std::vector<IPPAttribute> extra;
        if (!requested.empty()) {
            IPPAttribute names{"requested-attributes", {}};
            for (const std::string& name : requested) names.values.push_back(IPPValue::Keyword{name});
            extra.push_back(std::move(names));
        }
        IPPMessage answer = send(request(Operation::getPrinterAttributes, std::move(extra)), std::move(host));
        EXPECT_EQ(answer.code, IPPStatus::ok);
        EXPECT_EQ(answer.groups.size(), 2u);
        return answer;
    }
    // Keeps the order of the answer. at(1) throws on an answer without a second group, which fails
    // the test instead of reading past the end.
    static std::vector<std::string> names(const IPPMessage& answer) {
        std::vector<std::string> out;
        for (const IPPAttribute& attribute : answer.groups.at(1).attributes) out.push_back(attribute.name);
        return out;
    }
    // Looks in the printer group only. A missing attribute is reported here by name and yields an
    // empty vector, so the caller's own comparison can still run.
    static std::vector<IPPValue> values(const IPPMessage& answer, std::string_view name) {
        const IPPAttribute* attribute = answer.attribute(name, IPPGroup::Tag::printer);
        EXPECT_NE(attribute, nullptr) << name;
        return attribute ? attribute->values : std::vector<IPPValue>{};
    }
    // Reads the first value only. An absent attribute, an empty value list and a value that isn't
    // a string all give "", and of these only the absent attribute is reported, by values().
    static std::string text(const IPPMessage& answer, std::string_view name) {
        auto found = values(answer, name);
        return found.empty() ? std::string() : found[0].string().value_or("");
    }
};

// The size is asserted first, so that an entry lost from the list above shows as a wrong count.
// The group keywords job-template and printer-description each bring all the attributes, just as a
// request without requested-attributes does.
TEST_F(IPPAttributes, AllNinetyInTheirOrder) {
    ASSERT_EQ(allNames.size(), 90u);
    EXPECT_EQ(names(attributes()), allNames);
    EXPECT_EQ(attributes().groups[1].tag, IPPGroup::Tag::printer);
    EXPECT_EQ(names(attributes({"job-template"})), allNames);
    EXPECT_EQ(names(attributes({"printer-description"})), allNames);
    // The names are asked for as state, then name, and come back as name, then state: the queue's
    // order wins over the client's. The unknown name is dropped without changing the status, which
    // attributes() checks to be ok.
    EXPECT_EQ(names(attributes({"printer-state", "printer-name", "no-such-thing"})),
              (std::vector<std::string>{"printer-name", "printer-state"}));
    // Sizes are in hundredths of a millimetre: 4800 by 6800 is the 48 x 68 mm strip, and 21000 by
    // 29700 is A4. The four entries stand in the same order as the names in media-supported.
    IPPMessage database = attributes({"media-col-database"});
    ASSERT_EQ(names(database), std::vector<std::string>{"media-col-database"});
    EXPECT_EQ(values(database, "media-col-database"),
              (std::vector<IPPValue>{IPPPrinter::mediaCol(4800, 6800), IPPPrinter::mediaCol(10500, 14800),
                                     IPPPrinter::mediaCol(14800, 21000), IPPPrinter::mediaCol(21000, 29700)}));
}

TEST_F(IPPAttributes, FixedValuesDescribeAMonochromeReceiptPrinter) {
    IPPMessage answer = attributes();
    EXPECT_EQ(values(answer, "copies-supported"), (std::vector<IPPValue>{IPPValue::Range{1, 10}}));
    EXPECT_EQ(values(answer, "document-format-supported"),
              (std::vector<IPPValue>{IPPValue::MimeMediaType{"application/pdf"}, IPPValue::MimeMediaType{"image/urf"},
                                     IPPValue::MimeMediaType{"image/pwg-raster"}, IPPValue::MimeMediaType{"image/jpeg"},
                                     IPPValue::MimeMediaType{"image/png"},
                                     IPPValue::MimeMediaType{"application/octet-stream"}}));
    std::vector<IPPValue> operations;
    // The operation codes in decimal, while IPP writes them in hexadecimal: 57, 59 and 61 are
    // 0x39, 0x3B and 0x3D, which are Cancel-My-Jobs, Close-Job and Validate-Document. An operation
    // added to the queue's list has to be added here at its place in the order.
    for (int code : {2, 4, 5, 6, 8, 9, 10, 11, 57, 59, 61}) operations.push_back(IPPValue::Enumeration{code});
    EXPECT_EQ(values(answer, "operations-supported"), operations);
    EXPECT_EQ(values(answer, "media-col-default"), std::vector<IPPValue>{IPPPrinter::mediaCol(4800, 6800)});
    // Spelled out member by member because other checks use mediaCol() for their expected side,
    // where a mistake inside the helper could match itself.
    EXPECT_EQ(IPPPrinter::mediaCol(4800, 6800),
              IPPValue(IPPValue::Collection{{
                  {"media-size",
                   {IPPValue::Collection{
                       {{"x-dimension", {IPPValue::Integer{4800}}}, {"y-dimension", {IPPValue::Integer{6800}}}}}}},
                  {"media-bottom-margin", {IPPValue::Integer{0}}},
                  {"media-left-margin", {IPPValue::Integer{0}}},
                  {"media-right-margin", {IPPValue::Integer{0}}},
                  {"media-top-margin", {IPPValue::Integer{0}}},
                  {"media-source", {IPPValue::Keyword{"main"}}},
                  {"media-type", {IPPValue::Keyword{"stationery"}}},
              }}));
    EXPECT_EQ(values(answer, "media-supported"),
              IPPPrinter::keywords({"om_strip_48x68mm", "iso_a6_105x148mm", "iso_a5_148x210mm", "iso_a4_210x297mm"}));
    // Unit 3 is dots per inch in IPP, so this is 203 dpi both ways. The same figure appears in
    // RS203 of urf-supported, and the two have to change together.
    EXPECT_EQ(values(answer, "printer-resolution-supported"),
              (std::vector<IPPValue>{IPPValue::Resolution{203, 203, 3}}));
    EXPECT_EQ(values(answer, "urf-supported"), IPPPrinter::keywords({"V1.4", "CP1", "W8", "RS203"}));
    EXPECT_EQ(values(answer, "printer-geo-location"), std::vector<IPPValue>{IPPValue::Unknown{}});
    EXPECT_EQ(text(answer, "printer-device-id"),
              "MFG:Generic;MDL:MXW-W5 Thermal Printer;CMD:PDF,URF,PWGRaster,JPEG,PNG;");
    // Name and Text are different value types in IPP although both hold the same string here.
    // text() reads either of them as a plain string, so whole values are compared to pin the type
    // too.
    EXPECT_EQ(values(answer, "printer-name"), std::vector<IPPValue>{IPPValue::Name{"Quillop"}});
    EXPECT_EQ(values(answer, "printer-info"), std::vector<IPPValue>{IPPValue::Text{"Quillop"}});
    // The advertised time-out in seconds. It has to agree with the moment at which the queue
    // aborts a job that got no document, which the operations tests check to the millisecond.
    EXPECT_EQ(values(answer, "multiple-operation-time-out"), std::vector<IPPValue>{IPPValue::Integer{60}});
}

// The Host header goes into the URIs together with its port: desk.local:8631 gives an ipp URI for
// the queue and http URIs for the pages and icons. Without the header the host falls back to
// localhost and no port is written.
TEST_F(IPPAttributes, URIsFollowTheHostHeader) {
    IPPMessage answer = attributes({}, "desk.local:8631");
    EXPECT_EQ(text(answer, "printer-uri-supported"), "ipp://desk.local:8631/ipp/print");
    EXPECT_EQ(text(answer, "printer-more-info"), "http://desk.local:8631/");
    EXPECT_EQ(text(answer, "printer-supply-info-uri"), "http://desk.local:8631/");
    EXPECT_EQ(values(answer, "printer-icons"),
              (std::vector<IPPValue>{IPPValue::URI{"http://desk.local:8631/ipp/print/icon-48.png"},
                                     IPPValue::URI{"http://desk.local:8631/ipp/print/icon-128.png"},
                                     IPPValue::URI{"http://desk.local:8631/ipp/print/icon-512.png"}}));
    EXPECT_EQ(text(attributes({}, std::nullopt), "printer-uri-supported"), "ipp://localhost/ipp/print");
    // Upper-case hexadecimal letters of the UUID never appear.
    EXPECT_EQ(text(answer, "printer-uuid"), "urn:uuid:6f1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b");
}

TEST_F(IPPAttributes, TheStateFollowsTheReportAndTheJobs) {
    // One backend report and what the queue has to make of it. The level is the number inside the
    // printer-supply string: it is 0 when the report says there is no paper, and -3 when there is
    // paper or nothing is known about it.
    struct Case {
        const char* what;
        std::optional<PrinterReport> report;
        std::string message;
        std::vector<std::string> reasons;
        int level;
    };
    const std::string offline = "The printer isn't connected over Bluetooth. Is it switched on?";
    // The rows fix which condition wins. Simulating hides both the missing connection and the
    // missing paper in message and reasons, though the level still follows the paper and is 0.
    // Offline wins the message over an empty printer, but the reasons then name both, offline
    // first. No report at all reads the same as a printer that is offline with its paper unknown.
    const Case cases[] = {
        {"simulating",
         makeReport(false, false, true),
         "Simulating: prints are saved to History, not printed.",
         {"none"},
         0},
        {"ready", makeReport(true, true), "Ready.", {"none"}, -3},
        {"paper unknown", makeReport(true, std::nullopt), "Ready.", {"none"}, -3},
        {"no paper", makeReport(true, false), "Out of paper.", {"media-empty-error"}, 0},
        {"offline", makeReport(false, std::nullopt), offline, {"offline-report"}, -3},
        {"offline without paper", makeReport(false, false), offline, {"offline-report", "media-empty-error"}, 0},
        {"no report", std::nullopt, offline, {"offline-report"}, -3},
    };
    for (const Case& c : cases) {
        backend->report = c.report;
        IPPMessage answer = attributes();
        EXPECT_EQ(text(answer, "printer-state-message"), c.message) << c.what;
        EXPECT_EQ(values(answer, "printer-state-reasons"), IPPPrinter::keywords(c.reasons)) << c.what;
        EXPECT_EQ(values(answer, "printer-supply"),
                  std::vector<IPPValue>{IPPValue::OctetString{
                      "index=1;class=supplyThatIsConsumed;type=other;unit=percent;maxcapacity=100;level=" +
                      std::to_string(c.level) + ";"}})
            << c.what;
        // 3 is idle in IPP. Neither missing paper nor a missing connection moves the queue away
        // from it; trouble shows in the message and the reasons only.
        EXPECT_EQ(values(answer, "printer-state"), std::vector<IPPValue>{IPPValue::Enumeration{3}}) << c.what;
    }
}

// The long print time holds the first job in processing while the answers are read. The second job
// has no document and only waits, yet it counts as queued, hence 2. Missing paper takes the
// message even while a job is processing, and "Printing." appears once the report shows paper.
TEST_F(IPPAttributes, APrintingQueueIsProcessing) {
    backend->report = makeReport(true, false);
    backend->printTime = std::chrono::seconds(20);
    printJob(testDocument("bar.pdf"));
    createJob();
    // A job is still pending when Print-Job is answered, so the test has to run events until the
    // queue has started on it. The empty() test guards the access to the first job.
    ASSERT_TRUE(runUntil(
        [&] { return !printer->jobs().empty() && printer->jobs()[0].state == IPPPrinter::Job::State::processing; }));
    IPPMessage answer = attributes();
    EXPECT_EQ(values(answer, "printer-state"), std::vector<IPPValue>{IPPValue::Enumeration{4}});
    EXPECT_EQ(text(answer, "printer-state-message"), "Out of paper.");
    EXPECT_EQ(values(answer, "queued-job-count"), std::vector<IPPValue>{IPPValue::Integer{2}});
    backend->report = makeReport(true, true);
    EXPECT_EQ(text(attributes(), "printer-state-message"), "Printing.");
    // Idle means that nothing is being printed, not that the queue is empty: the created job still
    // lacks its document and remains counted.
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(values(attributes(), "queued-job-count"), std::vector<IPPValue>{IPPValue::Integer{1}});
}

// The printer's clock starts at 1, not 0, and fractions are cut off: 9.5 seconds after the start,
// 9 whole seconds have passed and up-time is 10. Times that haven't changed since the start remain
// 1, and their date is the current one less those 9.5 seconds.
TEST_F(IPPAttributes, TimesCountWholeSecondsFromTheStart) {
    clock.advance(std::chrono::milliseconds(9'500));
    IPPMessage answer = attributes();
    EXPECT_EQ(values(answer, "printer-up-time"), std::vector<IPPValue>{IPPValue::Integer{10}});
    EXPECT_EQ(values(answer, "printer-state-change-time"), std::vector<IPPValue>{IPPValue::Integer{1}});
    EXPECT_EQ(values(answer, "printer-config-change-time"), std::vector<IPPValue>{IPPValue::Integer{1}});
    EXPECT_EQ(values(answer, "printer-config-change-date-time"),
              std::vector<IPPValue>{IPPPrinter::dateTime(clock.date() - std::chrono::milliseconds(9'500))});
    EXPECT_EQ(values(answer, "printer-state-change-date-time"), values(answer, "printer-config-change-date-time"));

    // Cancelling a job counts as a change of state. It happens at the present clock time, so the
    // change time moves from 1 to 10 and its date becomes the clock's date, without the
    // subtraction used above.
    send(request(Operation::cancelJob, {jobID(createJob())}));
    answer = attributes();
    EXPECT_EQ(values(answer, "printer-state-change-time"), std::vector<IPPValue>{IPPValue::Integer{10}});
    EXPECT_EQ(values(answer, "printer-state-change-date-time"),
              std::vector<IPPValue>{IPPPrinter::dateTime(clock.date())});
}

// Clients poll the printer attributes, and the queue keeps their answer between requests: every change of what
// it shows is in the very next answer, for a few attributes and for all of them alike, and the answer is still
// one canonical IPP message.
TEST_F(IPPAttributes, EveryChangeShowsInTheNextAnswer) {
    // What one answer has to show after a step. All the fields are checked after every step, so a
    // step also proves that it left the others alone.
    struct Shown {
        std::string message;
        std::vector<std::string> reasons;
        int queued;
        int upTime;
        int changeTime;
        std::string uri;
    };
    // The changes build on one another and share host and job by reference, so the steps depend on
    // their order: the cancelling step needs the ID that the step before it stored.
    struct Step {
        const char* what;
        std::function<void()> change;
        Shown shown;
    };
    const std::string simulating = "Simulating: prints are saved to History, not printed.";
    std::string host = "h:1";
    std::int32_t job = 0;
    // Traced through the clock: 3 seconds make up-time 4, and 2 more make it 6. Only the
    // cancellation moves the change time, from 1 to 6. Creating a job at 4 leaves it at 1, and so
    // do a new report and another host.
    const Step steps[] = {
        {"as started", [] {}, {"Ready.", {"none"}, 0, 1, 1, "ipp://h:1/ipp/print"}},
        {"time passes",
         [&] { clock.advance(std::chrono::seconds(3)); },
         {"Ready.", {"none"}, 0, 4, 1, "ipp://h:1/ipp/print"}},
        {"the paper runs out",
         [&] { backend->report = makeReport(true, false); },
         {"Out of paper.", {"media-empty-error"}, 0, 4, 1, "ipp://h:1/ipp/print"}},
        {"a job waits for its document",
         [&] { job = createJob(); },
         {"Out of paper.", {"media-empty-error"}, 1, 4, 1, "ipp://h:1/ipp/print"}},
        {"the job is canceled",
         [&] {
             // The clock moves before the cancellation, so that the new change time, 6, can't be
             // confused with the moment the job was created, 4.
             clock.advance(std::chrono::seconds(2));
             send(request(Operation::cancelJob, {jobID(job)}));
         },
         {"Out of paper.", {"media-empty-error"}, 0, 6, 6, "ipp://h:1/ipp/print"}},
        {"simulation",
         [&] { backend->report = makeReport(false, false, true); },
         {simulating, {"none"}, 0, 6, 6, "ipp://h:1/ipp/print"}},
        {"another host",
         [&] { host = "desk.local:8631"; },
         {simulating, {"none"}, 0, 6, 6, "ipp://desk.local:8631/ipp/print"}},
        {"the printer is ready",
         [&] { backend->report = makeReport(true, true); },
         {"Ready.", {"none"}, 0, 6, 6, "ipp://desk.local:8631/ipp/print"}},
    };
    const std::vector<std::string> polled{"printer-state-message",     "printer-state-reasons",
                                          "queued-job-count",          "printer-up-time",
                                          "printer-state-change-time", "printer-uri-supported"};
    for (const Step& step : steps) {
        step.change();
        // Each change is followed by both forms of the request, the six polled attributes and then
        // all of them. An answer kept for one form and not renewed would fail here even if the
        // other form were right.
        for (const bool everything : {false, true}) {
            std::vector<IPPAttribute> extra;
            if (!everything) {
                // This local hides the fixture's names() until the block ends; the call further
                // down reaches the method again.
                IPPAttribute names{"requested-attributes", {}};
                for (const std::string& name : polled) names.values.push_back(IPPValue::Keyword{name});
                extra.push_back(std::move(names));
            }
            // Goes through http() because the raw bytes are needed: encoding the decoded message
            // again must give the very same body. send() hands back only the decoded message.
            const HTTPResponse raw = http(httpPost(request(Operation::getPrinterAttributes, std::move(extra)), host));
            const IPPMessage answer = decodedOrFail(raw.body);
            EXPECT_EQ(answer.encoded(), raw.body) << step.what;
            // Counts the attributes, 90 or 6, so that one lost or written twice is noticed even
            // when the values checked below are right.
            EXPECT_EQ(names(answer).size(), everything ? allNames.size() : polled.size()) << step.what;
            EXPECT_EQ(text(answer, "printer-state-message"), step.shown.message) << step.what;
            EXPECT_EQ(values(answer, "printer-state-reasons"), IPPPrinter::keywords(step.shown.reasons)) << step.what;
            EXPECT_EQ(values(answer, "queued-job-count"), std::vector<IPPValue>{IPPValue::Integer{step.shown.queued}})
                << step.what;
            EXPECT_EQ(values(answer, "printer-up-time"), std::vector<IPPValue>{IPPValue::Integer{step.shown.upTime}})
                << step.what;
            EXPECT_EQ(values(answer, "printer-state-change-time"),
                      std::vector<IPPValue>{IPPValue::Integer{step.shown.changeTime}})
                << step.what;
            EXPECT_EQ(text(answer, "printer-uri-supported"), step.shown.uri) << step.what;
        }
    }
}

// Each queue keeps its own answer: two queues of one backend answer with their own names and paths.
TEST_F(IPPAttributes, EachQueueAnswersWithItsOwnName) {
    // makePrinter() puts a new queue in the printer member that requests go to, so base keeps the
    // first one alive. Swapping the two pointers then chooses which queue is asked.
    std::shared_ptr<IPPPrinter> base = printer;
    makePrinter({}, {"Quillop Shelf", "MXW-W5 Thermal Printer", QUuid::createUuid(), "/ipp/print-1a2b3c4d"});
    // The second round asks each queue again after the other has answered. An answer shared
    // between them would by then carry the wrong name or path. Two swaps a round put the shelf
    // queue back in place for the next one.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(text(attributes(), "printer-name"), "Quillop Shelf");
        EXPECT_EQ(text(attributes(), "printer-uri-supported"), "ipp://h:1/ipp/print-1a2b3c4d");
        std::swap(base, printer);
        EXPECT_EQ(text(attributes(), "printer-name"), "Quillop");
        EXPECT_EQ(text(attributes(), "printer-uri-supported"), "ipp://h:1/ipp/print");
        std::swap(base, printer);
    }
}

TEST_F(IPPAttributes, DatesAreElevenBytesInUTC) {
    using namespace std::chrono;
    const Date date =
        sys_days(year(2025) / March / 7) + hours(14) + minutes(5) + std::chrono::seconds(9) + milliseconds(250);
    // Byte by byte: 07 E9 is the year 2025, then month 3, day 7, 14 hours, 5 minutes, 9 seconds,
    // and 02 for the tenths in 250 ms. 2B is the plus sign of the offset from UTC, followed by
    // zero hours and zero minutes.
    EXPECT_EQ(IPPPrinter::dateTime(date), IPPValue(IPPValue::DateTime{hex("07 E9 03 07 0E 05 09 02 2B 00 00")}));
    const Date late =
        sys_days(year(1999) / December / 31) + hours(23) + minutes(59) + std::chrono::seconds(59) + milliseconds(999);
    // The last millisecond of 1999 shows that tenths are cut off, not rounded: 999 ms gives 09.
    // Rounding would give 10, which the field can't hold, or carry the date into the next year.
    EXPECT_EQ(IPPPrinter::dateTime(late), IPPValue(IPPValue::DateTime{hex("07 CF 0C 1F 17 3B 3B 09 2B 00 00")}));
}

} // namespace
