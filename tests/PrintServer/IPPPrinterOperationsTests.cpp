/*
 * Sends IPP requests to a queue and checks how it accepts, refuses and carries out each operation:
 * the status and message of the answer, the jobs left in the queue and their states. The base
 * fixture supplies printer, backend, clock and client address, and helpers such as createJob(),
 * printJob() and jobAttributes() send the usual requests. Accepted documents are printed after the
 * answer, so tests call runUntilIdle() before they expect a finished job. Job IDs count up from 1
 * in each new queue, which is why many tests name jobs by number. Job states are IPP's: 3 pending,
 * 7 canceled, 8 aborted, 9 completed.
 */
#include "IPPTesting.h"

using namespace quillop;
using namespace quillop::test;
using Operation = IPPPrinter::Operation;

namespace {

using IPPOperations = IPPQueueTest;

std::vector<std::string> names(const IPPGroup& group) {
    std::vector<std::string> out;
    for (const IPPAttribute& attribute : group.attributes) out.push_back(attribute.name);
    return out;
}

// The answer carries only the status (and its message) in the operation group.
void expectRefused(const IPPMessage& answer, std::uint16_t status, const std::string& message) {
    EXPECT_EQ(answer.code, status) << message;
    EXPECT_EQ(statusMessage(answer), message);
    // Guards the access to the first group; being an ASSERT, it leaves only this helper and not
    // the test. Further groups aren't looked at, so a refusal that also returns unsupported
    // attributes passes here too.
    ASSERT_FALSE(answer.groups.empty());
    EXPECT_EQ(names(answer.groups[0]),
              (std::vector<std::string>{"attributes-charset", "attributes-natural-language", "status-message"}));
    EXPECT_TRUE(answer.data.empty());
}

// A refused version is answered as 1.1, not with the client's 3.0, while the request ID still
// comes back so that the client can match the answer. Accepted versions are echoed as sent. These
// include 1.0 and 2.2, although the refusal's text names only 1.1 and 2.0.
TEST_F(IPPOperations, VersionsAndRequestIDsAreChecked) {
    IPPMessage three = request(Operation::getJobs);
    three.majorVersion = 3;
    three.minorVersion = 0;
    IPPMessage answer = send(three);
    expectRefused(answer, 0x0503, "Only IPP 1.1 and 2.0.");
    EXPECT_EQ(answer.majorVersion, 1);
    EXPECT_EQ(answer.minorVersion, 1);
    EXPECT_EQ(answer.requestID, 42u);

    for (auto [major, minor] : {std::pair{2, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{2, 2}}) {
        IPPMessage versioned = request(Operation::getJobs);
        versioned.majorVersion = std::uint8_t(major);
        versioned.minorVersion = std::uint8_t(minor);
        IPPMessage ok = send(versioned);
        EXPECT_EQ(ok.code, IPPStatus::ok);
        EXPECT_EQ(ok.majorVersion, major);
        EXPECT_EQ(ok.minorVersion, minor);
    }
    // The request is otherwise valid, so the refusal can only come from the ID.
    IPPMessage zero = request(Operation::getJobs);
    zero.requestID = 0;
    expectRefused(send(zero), 0x0400, "The request ID can't be 0.");
}

// Each request starts out valid and is spoilt in one place, which ties the refusal to that one
// rule. Swapped attributes, a job group in front and no groups at all get the same status and
// text, since in each case charset and language don't lead the message.
TEST_F(IPPOperations, TheOperationGroupMustLeadWithCharsetAndLanguage) {
    const std::string orderText = "attributes-charset and attributes-natural-language must come first.";
    IPPMessage swapped = request(Operation::getJobs);
    std::swap(swapped.groups[0].attributes[0], swapped.groups[0].attributes[1]);
    expectRefused(send(swapped), 0x0400, orderText);

    IPPMessage jobFirst = request(Operation::getJobs);
    jobFirst.groups.insert(jobFirst.groups.begin(), IPPGroup{IPPGroup::Tag::job, {}});
    expectRefused(send(jobFirst), 0x0400, orderText);

    IPPMessage noGroups = request(Operation::getJobs);
    noGroups.groups.clear();
    expectRefused(send(noGroups), 0x0400, orderText);

    // The charset is compared without regard to case, unlike document formats, where
    // application/PDF is refused.
    IPPMessage capitals = request(Operation::getJobs);
    capitals.groups[0].attributes[0].values = {IPPValue::Charset{"UTF-8"}};
    EXPECT_EQ(send(capitals).code, IPPStatus::ok);

    IPPMessage ascii = request(Operation::getJobs);
    ascii.groups[0].attributes[0].values = {IPPValue::Charset{"us-ascii"}};
    expectRefused(send(ascii), 0x040D, "Only utf-8.");

    // A value of the wrong type is treated as a wrong charset, not as a malformed request, so the
    // status is 0x040D and not 0x0400.
    IPPMessage number = request(Operation::getJobs);
    number.groups[0].attributes[0].values = {IPPValue::Integer{8}};
    expectRefused(send(number), 0x040D, "Only utf-8.");

    // Relies on request() putting printer-uri last in the operation group; pop_back() would
    // otherwise remove something else and the expected message would be wrong. The next request
    // replaces the same last attribute.
    IPPMessage noURI = request(Operation::getJobs);
    noURI.groups[0].attributes.pop_back();
    expectRefused(send(noURI), 0x0400, "The request needs a printer-uri.");

    // A job-uri is as good a target as a printer-uri. Neither its host nor job 9 exists here, and
    // Get-Jobs still succeeds, so it doesn't look the job up.
    IPPMessage jobURI = request(Operation::getJobs);
    jobURI.groups[0].attributes.back() = {"job-uri", {IPPValue::URI{"ipp://elsewhere/ipp/print/9"}}};
    EXPECT_EQ(send(jobURI).code, IPPStatus::ok);
}

TEST_F(IPPOperations, DocumentsAreCheckedForCompressionAndFormat) {
    const std::string pdf = testDocument("bar.pdf");
    // The attributes to send and the answer expected. An empty message means that success carries
    // no status message, and unsupported is the attribute that a refusal returns as the client
    // sent it.
    struct Case {
        std::vector<IPPAttribute> attributes;
        std::uint16_t status;
        std::optional<std::string> message;
        std::optional<IPPAttribute> unsupported;
    };
    // An empty format and one of the wrong type count as not given and are accepted. image/urf is
    // accepted even though the bytes are a PDF, so the answer depends on the declared format and
    // not on the content.
    const Case cases[] = {
        {{{"compression", {IPPValue::Keyword{"gzip"}}}},
         0x040F,
         "Send documents uncompressed.",
         IPPAttribute{"compression", {IPPValue::Keyword{"gzip"}}}},
        {{{"compression", {IPPValue::Keyword{"none"}}}}, 0x0000, std::nullopt, std::nullopt},
        {{format("application/PDF")},
         0x040A,
         "application/PDF isn't supported.",
         IPPAttribute{"document-format", {IPPValue::MimeMediaType{"application/PDF"}}}},
        {{format("text/plain")},
         0x040A,
         "text/plain isn't supported.",
         IPPAttribute{"document-format", {IPPValue::MimeMediaType{"text/plain"}}}},
        {{format("application/octet-stream")}, 0x0000, std::nullopt, std::nullopt},
        {{format("")}, 0x0000, std::nullopt, std::nullopt},
        {{{"document-format", {IPPValue::Integer{3}}}}, 0x0000, std::nullopt, std::nullopt},
        {{format("image/urf")}, 0x0000, std::nullopt, std::nullopt},
    };
    // The three operations have to judge a request alike, so that a client which validates first
    // can rely on the result when it prints.
    for (Operation operation : {Operation::validateJob, Operation::validateDocument, Operation::printJob}) {
        for (const Case& c : cases) {
            IPPMessage answer = send(request(operation, c.attributes, pdf));
            EXPECT_EQ(answer.code, c.status) << int(operation);
            EXPECT_EQ(statusMessage(answer), c.message);
            if (c.unsupported) {
                ASSERT_EQ(answer.groups.size(), 2u);
                EXPECT_EQ(answer.groups[1], (IPPGroup{IPPGroup::Tag::unsupported, {*c.unsupported}}));
            }
        }
    }
    // Validation makes no job; each accepted Print-Job does.
    EXPECT_EQ(printer->jobs().size(), 5u);
}

TEST_F(IPPOperations, PrintJobNeedsADocumentAndAnswersThePendingJob) {
    // The refusal must not use up a job ID: the first accepted job below still gets 1.
    expectRefused(send(request(Operation::printJob)), 0x0400, "There's no document.");
    EXPECT_TRUE(printer->jobs().empty());
    IPPMessage answer =
        send(request(Operation::printJob, {format("application/octet-stream")}, testDocument("bar.pdf")));
    EXPECT_EQ(answer.code, IPPStatus::ok);
    ASSERT_EQ(answer.groups.size(), 2u);
    EXPECT_EQ(find(answer, "job-id")->integer(), 1);
    // The answer is written before the job is printed, so it says pending with no reason.
    // Completed is reached only once the queue has been run.
    EXPECT_EQ(find(answer, "job-state")->integer(), 3);
    EXPECT_EQ(find(answer, "job-state-reasons")->values, std::vector<IPPValue>{IPPValue::Keyword{"none"}});
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(jobState(1), 9);
}

TEST_F(IPPOperations, SendDocumentCompletesACreatedJobOnce) {
    const std::string pdf = testDocument("bar.pdf");
    const std::int32_t created = createJob();
    // The refusals that follow leave the created job as it was. A request without last-document,
    // without a document or with a wrong format can be corrected and sent again, which the
    // successful request further down proves.
    const IPPAttribute last{"last-document", {IPPValue::Boolean{true}}};
    expectRefused(send(request(Operation::sendDocument, {jobID(created)}, pdf)), 0x0400,
                  "Send-Document needs last-document.");
    expectRefused(send(request(Operation::sendDocument, {jobID(99), last}, pdf)), 0x0406, "No such job.");
    expectRefused(send(request(Operation::sendDocument, {last}, pdf)), 0x0406, "No such job.");
    expectRefused(send(request(Operation::sendDocument, {jobID(created), last})), 0x0400, "There's no document.");
    expectRefused(send(request(Operation::sendDocument, {jobID(created), last, format("image/gif")}, pdf)), 0x040A,
                  "image/gif isn't supported.");

    IPPMessage sent = send(request(Operation::sendDocument, {jobID(created), last, format("application/pdf")}, pdf));
    EXPECT_EQ(sent.code, IPPStatus::ok);
    EXPECT_EQ(find(sent, "job-id")->integer(), created);
    // A job takes one document. The status is 0x0404, not possible, since the job exists, whereas
    // an unknown or absent job ID gives 0x0406. A job made by Print-Job got its document with the
    // request and is refused in the same way.
    expectRefused(send(request(Operation::sendDocument, {jobID(created), last}, pdf)), 0x0404,
                  "That job already has its document.");

    const std::int32_t printed = printJob(pdf);
    expectRefused(send(request(Operation::sendDocument, {jobID(printed), last}, pdf)), 0x0404,
                  "That job already has its document.");
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(jobState(created), 9);
    EXPECT_EQ(backend->printedJobs().size(), 2u);
}

TEST_F(IPPOperations, JobURIsNameJobsByTheirLastPiece) {
    // Seven jobs waiting for documents from one address are more than a queue with default limits
    // takes; it refuses the fifth. The wider limits let job 7 exist.
    makePrinter(limits(std::size_t(64) << 20, 100));
    for (int i = 0; i < 7; ++i) createJob();
    struct Case {
        const char* uri;
        bool found;
    };
    // Slashes at the end are skipped and the last piece must be a number as a whole: 7x isn't read
    // as 7. A plus sign is accepted and a minus is not. 99999999999 is beyond the 32 bits of a job
    // ID and must be not found, not wrapped round to some other job. A bare 7 needs no slash
    // before it.
    const Case cases[] = {{"ipp://host/ipp/print/7", true},
                          {"ipp://host/ipp/print/7/", true},
                          {"ipp://host/ipp/print//7//", true},
                          {"ipp://host/ipp/print/+7", true},
                          {"ipp://host/ipp/print/x", false},
                          {"ipp://host/ipp/print/7x", false},
                          {"ipp://host/ipp/print/-7", false},
                          {"ipp://host/ipp/print/99999999999", false},
                          {"7", true},
                          {"", false}};
    for (const Case& c : cases) {
        IPPMessage answer = send(request(Operation::getJobAttributes, {{"job-uri", {IPPValue::URI{c.uri}}}}));
        EXPECT_EQ(answer.code, c.found ? IPPStatus::ok : IPPStatus::notFound) << c.uri;
    }
    // A job-id number wins over the job-uri.
    IPPMessage both =
        send(request(Operation::getJobAttributes, {jobID(3), {"job-uri", {IPPValue::URI{"ipp://h/p/7"}}}}));
    EXPECT_EQ(find(both, "job-id")->integer(), 3);
}

TEST_F(IPPOperations, CancelJobEndsUnfinishedJobsOnly) {
    const std::int32_t id = createJob();
    clock.advance(std::chrono::milliseconds(4'200));
    EXPECT_EQ(send(request(Operation::cancelJob, {jobID(id)})).code, IPPStatus::ok);
    IPPMessage attributes = jobAttributes(id);
    EXPECT_EQ(find(attributes, "job-state")->integer(), 7);
    EXPECT_EQ(find(attributes, "job-state-reasons")->values,
              std::vector<IPPValue>{IPPValue::Keyword{"job-canceled-by-user"}});
    // 4.2 seconds after the start, 4 whole seconds have passed and the printer's clock, which
    // begins at 1, shows 5. The job never reached the printer, so its time of processing is the
    // out-of-band no-value and not 0.
    EXPECT_EQ(find(attributes, "time-at-completed")->integer(), 5);
    EXPECT_EQ(find(attributes, "time-at-processing")->values, std::vector<IPPValue>{IPPValue::NoValue{}});
    // A finished job can't be cancelled, whether it was canceled before or, as below, printed.
    // Both give 0x0404, which keeps them apart from a job that doesn't exist, 0x0406.
    expectRefused(send(request(Operation::cancelJob, {jobID(id)})), 0x0404, "The job has already finished.");
    expectRefused(send(request(Operation::cancelJob, {jobID(77)})), 0x0406, "No such job.");

    const std::int32_t printed = printJob(testDocument("bar.pdf"));
    ASSERT_TRUE(runUntilIdle());
    expectRefused(send(request(Operation::cancelJob, {jobID(printed)})), 0x0404, "The job has already finished.");
}

TEST_F(IPPOperations, JobAttributesOfAWaitingJob) {
    const std::int32_t id = createJob({{"job-name", {IPPValue::Name{"Note"}}}, user("bo")});
    clock.advance(std::chrono::seconds(3));
    IPPMessage answer = jobAttributes(id);
    ASSERT_EQ(answer.groups.size(), 2u);
    // The whole group is compared, so order matters and nothing extra may appear. The job was made
    // at 1 and is asked about 3 seconds later, at 4. Its URI is the printer's with the job ID
    // appended. There is no job-state-message, which comes only with a job that has something to
    // say.
    const std::vector<IPPAttribute> expected{
        {"job-id", {IPPValue::Integer{1}}},
        {"job-uri", {IPPValue::URI{"ipp://printer.local:8631/ipp/print/1"}}},
        {"job-printer-uri", {IPPValue::URI{"ipp://printer.local:8631/ipp/print"}}},
        {"job-name", {IPPValue::Name{"Note"}}},
        {"job-originating-user-name", {IPPValue::Name{"bo"}}},
        {"job-state", {IPPValue::Enumeration{3}}},
        {"job-state-reasons", {IPPValue::Keyword{"none"}}},
        {"job-printer-up-time", {IPPValue::Integer{4}}},
        {"job-impressions-completed", {IPPValue::Integer{0}}},
        {"time-at-creation", {IPPValue::Integer{1}}},
        {"time-at-processing", {IPPValue::NoValue{}}},
        {"time-at-completed", {IPPValue::NoValue{}}},
    };
    EXPECT_EQ(answer.groups[1], (IPPGroup{IPPGroup::Tag::job, expected}));

    // The answer follows the queue's order, job-id before job-state, not the order asked for. The
    // integer among the keywords and the unknown name are skipped without failing the request.
    IPPMessage some =
        send(request(Operation::getJobAttributes, {jobID(id),
                                                   {"requested-attributes",
                                                    {IPPValue::Keyword{"job-state"}, IPPValue::Keyword{"job-id"},
                                                     IPPValue::Integer{5}, IPPValue::Keyword{"no-such"}}}}));
    EXPECT_EQ(names(some.groups[1]), (std::vector<std::string>{"job-id", "job-state"}));
    IPPMessage description = send(request(
        Operation::getJobAttributes, {jobID(id), {"requested-attributes", {IPPValue::Keyword{"job-description"}}}}));
    EXPECT_EQ(description.groups[1].attributes.size(), 12u);
}

TEST_F(IPPOperations, GetJobsChoosesAndOrdersJobs) {
    // A simulated print also ends as completed, but it carries a message. The checks at the end
    // use that to tell it from the canceled job.
    backend->outcome = PrintOutcome::simulated;
    const std::string pdf = testDocument("bar.pdf");
    printJob(pdf, {user("ana")}); // 1, completed
    printJob(pdf, {user("bo")});  // 2, completed
    printJob(pdf, {user("ana")}); // 3, completed
    ASSERT_TRUE(runUntilIdle());
    createJob({user("ana")}); // 4, pending
    createJob({user("bo")});  // 5, pending
    send(request(Operation::cancelJob, {jobID(5)}));
    createJob({user("bo")}); // 6, pending

    // Group 0 is the operation group, so jobs start at 1. Each job's first attribute has to be its
    // ID; anything else there would come out as 0 and fail the comparison.
    auto ids = [&](std::vector<IPPAttribute> attributes) {
        IPPMessage answer = send(request(Operation::getJobs, std::move(attributes)));
        EXPECT_EQ(answer.code, IPPStatus::ok);
        std::vector<std::int32_t> out;
        for (std::size_t i = 1; i < answer.groups.size(); ++i) {
            EXPECT_EQ(answer.groups[i].tag, IPPGroup::Tag::job);
            out.push_back(answer.groups[i].attributes.at(0).integer().value_or(0));
        }
        return out;
    };
    using Ids = std::vector<std::int32_t>;
    const IPPAttribute completed{"which-jobs", {IPPValue::Keyword{"completed"}}};
    const IPPAttribute myJobs{"my-jobs", {IPPValue::Boolean{true}}};
    // Newest first, and unfinished jobs only unless the request says otherwise. The keyword all
    // gives the same two jobs as not-completed.
    EXPECT_EQ(ids({}), (Ids{6, 4}));
    EXPECT_EQ(ids({{"which-jobs", {IPPValue::Keyword{"not-completed"}}}}), (Ids{6, 4}));
    EXPECT_EQ(ids({{"which-jobs", {IPPValue::Keyword{"all"}}}}), (Ids{6, 4}));
    // Completed covers every finished job, so the canceled job 5 is among them. A limit cuts the
    // list after it has been ordered and filtered: with ana's jobs 3 and 1, a limit of 1 leaves 3.
    // A limit of zero or less gives an empty list and not an error.
    EXPECT_EQ(ids({completed}), (Ids{5, 3, 2, 1}));
    EXPECT_EQ(ids({completed, {"limit", {IPPValue::Integer{2}}}}), (Ids{5, 3}));
    EXPECT_EQ(ids({completed, {"limit", {IPPValue::Integer{0}}}}), (Ids{}));
    EXPECT_EQ(ids({completed, {"limit", {IPPValue::Integer{-1}}}}), (Ids{}));
    EXPECT_EQ(ids({completed, myJobs, user("ana")}), (Ids{3, 1}));
    EXPECT_EQ(ids({completed, myJobs, user("ana"), {"limit", {IPPValue::Integer{1}}}}), (Ids{3}));
    // Without a user name my-jobs has nothing to compare with and filters nothing; when it is
    // false, the name is ignored.
    EXPECT_EQ(ids({completed, myJobs}), (Ids{5, 3, 2, 1}));
    EXPECT_EQ(ids({completed, {"my-jobs", {IPPValue::Boolean{false}}}, user("ana")}), (Ids{5, 3, 2, 1}));
    // job-ids picks jobs whether finished or not, so 1 and 4 appear together, still newest first.
    // Values that aren't integers are skipped, and if none is left the list is empty; it doesn't
    // fall back to the usual one.
    EXPECT_EQ(ids({{"job-ids", {IPPValue::Integer{1}, IPPValue::Keyword{"x"}, IPPValue::Integer{4}}}}), (Ids{4, 1}));
    EXPECT_EQ(ids({{"job-ids", {IPPValue::Keyword{"x"}}}}), (Ids{}));

    IPPMessage plain = send(request(Operation::getJobs));
    EXPECT_EQ(names(plain.groups[1]), (std::vector<std::string>{"job-id", "job-uri"}));
    IPPMessage all =
        send(request(Operation::getJobs, {completed, {"requested-attributes", {IPPValue::Keyword{"all"}}}}));
    // With the newest first, group 1 is the canceled job 5 and group 2 the simulated job 3.
    EXPECT_EQ(all.groups[1].attributes.size(), 12u); // canceled: no message
    EXPECT_EQ(all.groups[2].attributes.size(), 13u); // simulated: with its message
    EXPECT_EQ(all.groups[2].attributes.back().name, "job-state-message");
}

TEST_F(IPPOperations, CancelMyJobsCancelsTheUsersUnfinishedJobs) {
    createJob();              // 1 anonymous
    createJob({user("ana")}); // 2
    createJob();              // 3 anonymous
    send(request(Operation::cancelJob, {jobID(3)}));
    // A request without a user name stands for the anonymous user: it cancels job 1 and leaves
    // ana's job 2 pending. Job 3 was canceled before and doesn't make the operation fail. A user
    // without jobs gets ok as well.
    EXPECT_EQ(send(request(Operation::cancelMyJobs)).code, IPPStatus::ok);
    EXPECT_EQ(jobState(1), 7);
    EXPECT_EQ(jobState(2), 3);
    EXPECT_EQ(find(jobAttributes(1), "job-state-reasons")->string(), "job-canceled-by-user");
    EXPECT_EQ(send(request(Operation::cancelMyJobs, {user("nobody")})).code, IPPStatus::ok);
    EXPECT_EQ(send(request(Operation::cancelMyJobs, {user("ana")})).code, IPPStatus::ok);
    EXPECT_EQ(jobState(2), 7);
}

TEST_F(IPPOperations, CloseJobOnlyLooksTheJobUp) {
    const std::int32_t id = createJob();
    EXPECT_EQ(send(request(Operation::closeJob, {jobID(id)})).code, IPPStatus::ok);
    // Closing changes nothing about the job: it is still pending and waits for its document.
    EXPECT_EQ(jobState(id), 3);
    expectRefused(send(request(Operation::closeJob, {jobID(8)})), 0x0406, "No such job.");
    expectRefused(send(request(Operation::closeJob)), 0x0406, "No such job.");
}

TEST_F(IPPOperations, OtherOperationsAreNotSupported) {
    // The message gives the code in decimal: 0x0010 is 16 and 0x4002 is 16386.
    expectRefused(send(request(Operation(0x0010))), 0x0501, "Operation 16 isn't supported.");
    expectRefused(send(request(Operation(0x4002))), 0x0501, "Operation 16386 isn't supported.");
    expectRefused(send(request(Operation(0x0003))), 0x0501, "Operation 3 isn't supported.");
}

// Documents wait in memory while the printer works: a queue that holds too much asks clients to come back.
TEST_F(IPPOperations, AFullQueueAnswersBusy) {
    const std::string pdf = testDocument("bar.pdf");
    backend->printTime = std::chrono::seconds(30);
    // Too many bytes waiting: Print-Job and Send-Document are answered busy.
    makePrinter(limits(pdf.size() * 2, 10));
    printJob(pdf);
    printJob(pdf);
    // Two documents fill the limit exactly and are accepted; the third would go beyond it. The
    // long print time keeps both from finishing before the refusals are checked.
    EXPECT_EQ(printer->waitingBytes(), pdf.size() * 2);
    expectRefused(send(request(Operation::printJob, {}, pdf)), 0x0507, "The printer is busy. Try again later.");
    // A created job brings no bytes, so it is accepted while the bytes are used up, and only its
    // document is turned away. The queue then holds 3 jobs: the two printing ones and this one.
    // The refused Print-Job added none.
    const std::int32_t created = createJob();
    expectRefused(
        send(request(Operation::sendDocument, {jobID(created), {"last-document", {IPPValue::Boolean{true}}}}, pdf)),
        0x0507, "The printer is busy. Try again later.");
    EXPECT_EQ(printer->jobs().size(), 3u);
    // Once the printer has caught up, the queue takes documents again.
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(printer->waitingBytes(), 0u);
    EXPECT_EQ(send(request(Operation::printJob, {}, pdf)).code, IPPStatus::ok);
    ASSERT_TRUE(runUntilIdle());

    // Too many jobs with a document unfinished: new jobs are answered busy.
    makePrinter(limits(std::size_t(64) << 20, 2));
    printJob(pdf);
    printJob(pdf);
    // This queue allows 64 MiB but only 2 jobs, so the refusal comes from the number of jobs and
    // not from their bytes. Create-Job is refused as well, although it brings no document.
    expectRefused(send(request(Operation::printJob, {}, pdf)), 0x0507, "The printer is busy. Try again later.");
    expectRefused(send(request(Operation::createJob)), 0x0507, "The printer is busy. Try again later.");
    EXPECT_EQ(printer->jobs().size(), 2u);
}

// Jobs that wait for their document have a small number of their own for each client address: a client that
// makes many of them is answered busy itself, and Print-Job, which brings its document, never is.
TEST_F(IPPOperations, JobsWaitingForTheirDocumentNeverMakePrintJobBusy) {
    for (int i = 0; i < 4; ++i) createJob();
    // Four waiting jobs are the most for one address by default, so the fifth is refused.
    expectRefused(send(request(Operation::createJob)), 0x0507, "The printer is busy. Try again later.");
    // Another address has room of its own, and a canceled job makes room again.
    client = "192.0.2.2";
    createJob();
    client = "192.0.2.1";
    send(request(Operation::cancelJob, {jobID(1)}));
    createJob();

    // A hundred of them, from as many addresses, take no room from printing.
    for (int i = 0; i < 95; ++i) {
        client = "198.51.100." + std::to_string(i);
        createJob();
    }
    // The waiting jobs add up to 100: four from the first address, counting the one that replaced
    // job 1, one from the second and 95 from the loop. This address has none yet, so its refusal
    // comes from the limit for all addresses together.
    client = "203.0.113.9";
    expectRefused(send(request(Operation::createJob)), 0x0507, "The printer is busy. Try again later.");
    EXPECT_EQ(send(request(Operation::printJob, {}, testDocument("bar.pdf"))).code, IPPStatus::ok);
    ASSERT_TRUE(runUntilIdle());
}

// The queue advertises a 60-second multiple-operation time-out with abort-job: a job whose document never comes
// is aborted, and the table may drop it.
TEST_F(IPPOperations, ACreatedJobWithoutItsDocumentIsAbortedAfterSixtySeconds) {
    const std::int32_t abandoned = createJob();
    const std::int32_t completed = createJob();
    // The document arrives halfway through the time-out, so the second job must survive the moment
    // at which the first is aborted, although both were created at the same time.
    clock.advance(std::chrono::seconds(30));
    send(request(Operation::sendDocument, {jobID(completed), {"last-document", {IPPValue::Boolean{true}}}},
                 testDocument("bar.pdf")));
    clock.advance(std::chrono::milliseconds(29'999));
    // The clock now stands at 59.999 seconds, one millisecond short of the time-out, and the job
    // must still be pending. settle() follows each advance, before the state is read.
    settle(clock);
    EXPECT_EQ(jobState(abandoned), 3);
    clock.advance(std::chrono::milliseconds(1));
    settle(clock);
    IPPMessage attributes = jobAttributes(abandoned);
    EXPECT_EQ(find(attributes, "job-state")->integer(), 8);
    EXPECT_EQ(find(attributes, "job-state-reasons")->string(), "aborted-by-system");
    EXPECT_EQ(find(attributes, "job-state-message")->string(), "The job's document never arrived.");
    // Aborted 60 seconds after the start, which the printer's clock, beginning at 1, shows as 61.
    EXPECT_EQ(find(attributes, "time-at-completed")->integer(), 61);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(jobState(completed), 9);
    // A late document is refused with the text used for a job that already has one: once aborted,
    // the job no longer waits for a document.
    expectRefused(
        send(request(Operation::sendDocument, {jobID(abandoned), {"last-document", {IPPValue::Boolean{true}}}},
                     testDocument("bar.pdf"))),
        0x0404, "That job already has its document.");
}

} // namespace
