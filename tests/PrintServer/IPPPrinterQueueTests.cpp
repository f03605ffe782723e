/*
 * Drives the IPP print queue from outside: requests go in as HTTP, and the tests check the reply,
 * the decoded IPP message or the printer's own job list. The fixture's tests work on its one
 * printer, which makePrinter replaces with one of other limits or configuration, so job ids count
 * on within a test. The last two tests create their queues themselves, as they look at the threads
 * that several queues share.
 */
#include "IPPTesting.h"
#include "PrintServer/IPPQueueThreads.h"
#include "ServerTesting.h"

#include <QImage>

#include <filesystem>

using namespace quillop;
using namespace quillop::test;
using Operation = IPPPrinter::Operation;

namespace {

const std::string helpText = "This is an IPP printer. Add it as an AirPrint or IPP Everywhere printer.\n";

HTTPRequest get(std::string path) {
    HTTPRequest request;
    request.method = "GET";
    request.path = std::move(path);
    return request;
}

// No content type leaves the header out altogether, which is a case of its own in the tests. The
// key is in lower case, and the path is that of the default queue, so a caller that means another
// queue has to set it afterwards.
HTTPRequest post(std::optional<std::string> contentType, std::string body) {
    HTTPRequest request;
    request.method = "POST";
    request.path = "/ipp/print";
    if (contentType) request.headers["content-type"] = *contentType;
    request.body = std::move(body);
    return request;
}

using IPPQueue = IPPQueueTest;

TEST_F(IPPQueue, PlainRequestsGetTheTextAndTheIcons) {
    // The last two come close to an icon but miss: 64 is not a size on offer, and icon-48 lacks
    // its ending. Both get the text with status 200, not a 404.
    for (const char* path : {"/ipp/print", "/ipp/print/anything", "/ipp/print/icon-64.png", "/ipp/print/icon-48"}) {
        HTTPResponse response = http(get(path));
        EXPECT_EQ(response.status, 200) << path;
        EXPECT_EQ(response.contentType, "text/plain; charset=utf-8") << path;
        EXPECT_EQ(response.body, helpText) << path;
    }
    HTTPRequest put = get("/ipp/print");
    put.method = "PUT";
    EXPECT_EQ(http(put).body, helpText);
    for (int size : {48, 128, 512}) {
        HTTPResponse response = http(get("/ipp/print/icon-" + std::to_string(size) + ".png"));
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.contentType, "image/png");
        EXPECT_TRUE(response.headers.empty());
        // The length is passed along because PNG data contains zero bytes. A body that does not
        // decode gives a null image of size 0x0, so the size check below also proves that it is a
        // real picture.
        const QImage icon = QImage::fromData(QByteArray(response.body.data(), qsizetype(response.body.size())));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
}

TEST_F(IPPQueue, AQueueOfItsOwnServesItsIconsUnderItsPath) {
    IPPPrinter::Configuration configuration{"Desk", "MXW-W5 Thermal Printer", QUuid::createUuid(),
                                            "/ipp/print-1a2b3c4d"};
    makePrinter({}, configuration);
    EXPECT_EQ(http(get("/ipp/print-1a2b3c4d/icon-48.png")).contentType, "image/png");
    // The default path is no alias for a queue that has its own: it gets the text here, not the
    // icon.
    EXPECT_EQ(http(get("/ipp/print/icon-48.png")).body, helpText);
    // Index 2 is the rp entry, as the order of the record is fixed. It carries the queue's path
    // without the leading slash.
    EXPECT_EQ(IPPPrinter::bonjourTXT(configuration, "x")[2],
              (std::pair<std::string, std::string>{"rp", "ipp/print-1a2b3c4d"}));
}

TEST_F(IPPQueue, PathsBelongToAQueueAtItsPathAndBelow) {
    const IPPPrinter::Configuration configuration{"Q", "M", QUuid(), "/ipp/print"};
    EXPECT_TRUE(configuration.matches("/ipp/print"));
    EXPECT_TRUE(configuration.matches("/ipp/print/"));
    EXPECT_TRUE(configuration.matches("/ipp/print/icon-48.png"));
    // This path starts with the queue's path too, so comparing prefixes is not enough: after the
    // prefix the path must end or go on with a slash. Otherwise one queue would take the requests
    // of another.
    EXPECT_FALSE(configuration.matches("/ipp/print-1a2b3c4d"));
    EXPECT_FALSE(configuration.matches("/ipp/prin"));
    EXPECT_FALSE(configuration.matches("/api/print"));
}

TEST_F(IPPQueue, PostsMustBeIPPMessages) {
    // The body is a good message throughout the loop, so a 400 there can only come from the
    // content type.
    const std::string valid = request(Operation::getPrinterAttributes).encoded();
    const std::string contentTypeText = "{\"error\":\"IPP requests need Content-Type: application/ipp.\"}\n";
    // The last one has the right type in the place of a parameter, which a mere search for the
    // text would accept.
    for (std::optional<std::string> type :
         {std::optional<std::string>(), std::optional<std::string>("application/json"),
          std::optional<std::string>("text/plain; application/ipp")}) {
        HTTPResponse response = http(post(type, valid));
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(response.contentType, "application/json");
        EXPECT_EQ(response.body, contentTypeText);
    }
    // Letter case and parameters make no difference to the type.
    EXPECT_EQ(http(post("Application/IPP; charset=utf-8", valid)).status, 200);

    HTTPResponse empty = http(post("application/ipp", ""));
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(empty.body, "{\"error\":\"That isn't an IPP message: the message ends early.\"}\n");
    // After the eight header bytes comes a value at once, where a group tag has to come first.
    HTTPResponse early = http(post("application/ipp", header() + wireValue(0x47, "a", "b") + hex("03")));
    EXPECT_EQ(early.body, "{\"error\":\"That isn't an IPP message: an attribute before any group.\"}\n");
    EXPECT_TRUE(printer->jobs().empty());
}

TEST_F(IPPQueue, URIsAreBuiltFromTheHostHeader) {
    // The port of the Host header is kept, and the job's URI is the printer's URI with the id
    // appended.
    IPPMessage withHost = send(request(Operation::createJob), "printer.local:8631");
    EXPECT_EQ(find(withHost, "job-uri")->string(), "ipp://printer.local:8631/ipp/print/1");
    EXPECT_EQ(find(withHost, "job-printer-uri")->string(), "ipp://printer.local:8631/ipp/print");
    // With no Host header the URI falls back to localhost without a port. The id is 2 because the
    // queue is still the same one.
    IPPMessage without = send(request(Operation::createJob), std::nullopt);
    EXPECT_EQ(find(without, "job-uri")->string(), "ipp://localhost/ipp/print/2");
}

// Create-Job and Print-Job draw on one counter.
TEST_F(IPPQueue, JobsTakeIdsFromOneInOrder) {
    EXPECT_EQ(createJob(), 1);
    EXPECT_EQ(printJob(testDocument("bar.pdf")), 2);
    EXPECT_EQ(createJob(), 3);
}

TEST_F(IPPQueue, CopiesComeFromTheJobGroupWithinOneToTen) {
    makePrinter(limits(std::size_t(64) << 20, 100));
    struct Case {
        std::vector<IPPGroup> groups;
        std::vector<IPPAttribute> operation;
        int copies;
    };
    // Out of range values are clamped, so -4 gives 1 and 25 gives 10. An enumeration counts as a
    // number, but the keyword "4" is not parsed and leaves the default of 1. In the last row the 5
    // stands in the operation group, where it is ignored.
    const Case cases[] = {
        {{}, {}, 1},
        {{copies(0)}, {}, 1},
        {{copies(-4)}, {}, 1},
        {{copies(25)}, {}, 10},
        {{copies(3)}, {}, 3},
        {{IPPGroup{IPPGroup::Tag::job, {{"copies", {IPPValue::Enumeration{4}}}}}}, {}, 4},
        {{IPPGroup{IPPGroup::Tag::job, {{"copies", {IPPValue::Keyword{"4"}}}}}}, {}, 1},
        // A second job group is searched when the first has no copies.
        {{IPPGroup{IPPGroup::Tag::job, {}}, copies(2)}, {}, 2},
        {{}, {{"copies", {IPPValue::Integer{5}}}}, 1},
    };
    for (const Case& c : cases) {
        std::vector<IPPGroup> groups = c.groups;
        send(request(Operation::createJob, c.operation, {}, groups));
        EXPECT_EQ(printer->jobs().back().copies, c.copies);
    }
}

TEST_F(IPPQueue, JobNamesAndUsersComeFromTheOperationGroup) {
    createJob({{"job-name", {IPPValue::Name{"Receipt"}}}, {"document-name", {IPPValue::Name{"doc"}}}, user("ana")});
    // A job-name of the wrong type counts as absent, so the document-name takes its place.
    createJob({{"job-name", {IPPValue::Integer{3}}}, {"document-name", {IPPValue::Name{"doc"}}}});
    createJob();
    // A name is cut where it comes in, as it becomes the print's title in the history.
    createJob({{"job-name", {IPPValue::Name{std::string(65'535, 'n')}}}});
    const auto& jobs = printer->jobs();
    // 65,535 is the longest value that the two-byte length on the wire can announce, so this is
    // the extreme case of the cut.
    EXPECT_EQ(jobs[3].name, std::string(PrintJob::maxTextBytes, 'n'));
    EXPECT_EQ(jobs[0].name, "Receipt");
    EXPECT_EQ(jobs[0].user, "ana");
    EXPECT_EQ(jobs[1].name, "doc");
    EXPECT_EQ(jobs[1].user, "anonymous");
    EXPECT_EQ(jobs[2].name, "Untitled");
    EXPECT_EQ(jobs[2].created, 1);
    EXPECT_EQ(jobs[2].reasons, std::vector<std::string>{"none"});
}

TEST_F(IPPQueue, TheTableDropsTheOldestFinishedJobsOnly) {
    makePrinter(limits(std::size_t(64) << 20, 1000));
    for (int i = 0; i < 50; ++i) createJob();
    // Job 2 is now the only finished one. The next job makes 51, and to get back to 50 the table
    // drops job 2, although job 1 is older.
    send(request(Operation::cancelJob, {jobID(2)}));
    createJob();
    ASSERT_EQ(printer->jobs().size(), 50u);
    EXPECT_EQ(printer->jobs()[0].id, 1);
    EXPECT_EQ(printer->jobs()[1].id, 3);
    EXPECT_EQ(printer->jobs().back().id, 51);
    // With every job unfinished, nothing goes.
    createJob();
    EXPECT_EQ(printer->jobs().size(), 51u);
    // Ids go on from the last one given, whatever the table holds: 51 jobs are listed here, yet
    // the next id is 53.
    EXPECT_EQ(createJob(), 53);
}

TEST_F(IPPQueue, JobStatesReadOnlyFromTheirFiveValues) {
    using State = IPPPrinter::Job::State;
    EXPECT_EQ(IPPPrinter::Job::stateFromRaw(3), State::pending);
    EXPECT_EQ(IPPPrinter::Job::stateFromRaw(5), State::processing);
    EXPECT_EQ(IPPPrinter::Job::stateFromRaw(7), State::canceled);
    EXPECT_EQ(IPPPrinter::Job::stateFromRaw(8), State::aborted);
    EXPECT_EQ(IPPPrinter::Job::stateFromRaw(9), State::completed);
    // 4 and 6 are job states in IPP as well, but the queue does not have them, so they read as
    // nothing just like numbers outside the range.
    for (int raw : {0, 4, 6, 10, -3}) EXPECT_EQ(IPPPrinter::Job::stateFromRaw(raw), std::nullopt);
}

TEST_F(IPPQueue, TheBonjourRecordHasItsSixteenItemsInOrder) {
    IPPPrinter::Configuration configuration{"Quillop", "MXW-W5 Thermal Printer",
                                            QUuid("{6F1A2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B}")};
    // Comparing whole vectors checks the order along with the values. The path is left out above,
    // so rp shows the default, and the UUID must come out in lower case without its braces.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"txtvers", "1"},
        {"qtotal", "1"},
        {"rp", "ipp/print"},
        {"ty", "MXW-W5 Thermal Printer"},
        {"product", "(MXW-W5 Thermal Printer)"},
        {"note", ""},
        {"adminurl", "http://desk.local:8631/"},
        {"pdl", "application/pdf,image/urf,image/pwg-raster,image/jpeg,image/png"},
        {"URF", "V1.4,CP1,W8,RS203"},
        {"UUID", "6f1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b"},
        {"Color", "F"},
        {"Duplex", "F"},
        {"Copies", "T"},
        {"PaperMax", "legal-A4"},
        {"kind", "document,receipt"},
        {"priority", "50"},
    };
    EXPECT_EQ(IPPPrinter::bonjourTXT(configuration, "http://desk.local:8631/"), expected);
}

// However many queues there are, they cost no thread each: they share a few, which are kept when the queues go,
// so that queues made again (a setting changed) make no thread.
TEST(IPPQueueThreads, ManyQueuesShareAFewThreadsKeptForTheNext) {
    // Linux lists each thread of the process as one entry in this directory.
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    // Has to be read before the shared threads start: they stay once they run, so they would be
    // counted here and the sums below would not hold.
    const auto before = threads();
    auto backend = std::make_shared<QueueTestBackend>();
    // The first round's queues are gone when the second begins, so an unchanged count there means
    // that the threads were used again.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::shared_ptr<IPPPrinter>> queues;
        for (int i = 0; i < 200; ++i) {
            queues.push_back(IPPPrinter::create({"Queue " + std::to_string(i), "MXW-W5 Thermal Printer",
                                                 QUuid::createUuid(), "/ipp/print-" + std::to_string(i)},
                                                backend));
        }
        EXPECT_EQ(threads(), before + std::ptrdiff_t(IPPQueueThreads::count)) << round;
        VirtualClock clock;
        EXPECT_EQ(runVirtual(clock, queues.back()->handle(get("/ipp/print-199/icon-48.png"))).contentType, "image/png");
    }
    EXPECT_EQ(threads(), before + std::ptrdiff_t(IPPQueueThreads::count));
}

// A printer that holds the thread it is called on until the test lets it go.
class BlockingBackend final : public PrintBackend {
public:
    explicit BlockingBackend(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string>) override { co_return std::nullopt; }
    std::shared_ptr<const PrinterReport> currentReport() override { return nullptr; }
    // Waits without co_await, so the thread itself stops instead of the coroutine being suspended.
    // That is what keeps other work on this thread from running.
    QCoro::Task<PrintOutcome> print(PrintJob) override {
        gate_->enterAndWait();
        co_return PrintOutcome::printed;
    }

private:
    std::shared_ptr<Gate> gate_;
};

// Each new queue takes the next of the shared threads in turn: a queue whose thread is held up (by a printer
// that blocks it) does not hold up the queue made after it.
TEST(IPPQueueThreads, AQueueHeldUpOnItsThreadDoesNotHoldUpTheNextQueue) {
    auto gate = std::make_shared<Gate>();
    IPPPrinterOptions options;
    // Ignores the document and returns eight lines with every dot set, so the job reaches the
    // printer without any real decoding.
    options.decode = [](const std::string&, DocumentFormat, int, const Tone&, const Cancellation&) {
        return IPPDecodedDocument{std::vector<Scanline>(8, Scanline([](int) { return true; })), 1};
    };
    // The two queues are made one right after the other, so they get different threads as long as
    // there are at least two. A queue made in between would shift the turn.
    auto held = IPPPrinter::create({"Held", "MXW-W5 Thermal Printer", QUuid::createUuid(), "/ipp/print"},
                                   std::make_shared<BlockingBackend>(gate), options);
    auto next = IPPPrinter::create({"Next", "MXW-W5 Thermal Printer", QUuid::createUuid(), "/ipp/print-2"},
                                   std::make_shared<QueueTestBackend>(), options);
    // Sends a request without waiting for it. The outcome is shared with the running task, which
    // fills it in later, so the caller pumps until done is set before reading the value.
    auto ask = [](const std::shared_ptr<IPPPrinter>& queue, IPPPrinter::Operation operation, std::string data = {}) {
        IPPMessage message;
        message.majorVersion = 2;
        message.code = std::uint16_t(operation);
        message.requestID = 1;
        message.groups.push_back({IPPGroup::Tag::operation,
                                  {{"attributes-charset", {IPPValue::Charset{"utf-8"}}},
                                   {"attributes-natural-language", {IPPValue::NaturalLanguage{"en"}}},
                                   {"printer-uri", {IPPValue::URI{"ipp://localhost" + queue->configuration().path}}}}});
        message.data = std::move(data);
        HTTPRequest http = post("application/ipp", message.encoded());
        http.path = queue->configuration().path;
        auto outcome = std::make_shared<TaskOutcome<HTTPResponse>>();
        captureOutcome(queue->handle(std::move(http)), outcome);
        return outcome;
    };
    auto printed = ask(held, Operation::printJob, testDocument("bar.pdf"));
    // The reply to Print-Job arrives while the gate is still shut, so it does not wait for the
    // print to end.
    ASSERT_TRUE(pumpUntil([&] { return printed->done; }));
    // Makes sure that the thread is really held before the other queue is asked. Without this the
    // listing could be answered too early and prove nothing.
    ASSERT_TRUE(gate->waitUntilEntered());
    auto listed = ask(next, Operation::getJobs);
    // Only an EXPECT, so that a failure still goes on to release the gate. The second wait below
    // then makes sure that there is a value to read.
    EXPECT_TRUE(pumpUntil([&] { return listed->done; }));
    gate->release();
    ASSERT_TRUE(pumpUntil([&] { return listed->done; }));
    EXPECT_EQ(listed->value->status, 200);
}

} // namespace
