/*
 * Feeds documents to an IPP print queue and compares what a client reads of each job with what the
 * backend was given. A test submits with printJob or send, turns the queue with runUntil or
 * runUntilIdle, and then reads the job's attributes and the backend's lists of started and printed
 * jobs. Time is the fixture's virtual clock, so a print of 30 seconds costs no real wait and
 * leaves a stable moment in which to cancel or query. Tests that need control over decoding put
 * their own decoder in the options and call makePrinter before the first job. The client field is
 * the address that requests come from, and changing it makes the following jobs another client's.
 */
#include "../PrintRendering/PdfWriting.h"
#include "IPPTesting.h"
#include "PrintRendering/DocumentPages.h"
#include "PrintServer/LongWork.h"
#include "ServerTesting.h"

#include <QBuffer>
#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

using namespace quillop;
using namespace quillop::test;
using Operation = IPPPrinter::Operation;
using State = IPPPrinter::Job::State;

namespace {

class IPPJobProcessing : public IPPQueueTest {
protected:
    // What a client reads of a job once the queue is idle.
    struct Seen {
        // The IPP job-state number: 3 is pending, 5 processing, 7 canceled, 8 aborted and 9
        // completed. It stays 0 if the attribute holds no integer, which matches none of them.
        std::int32_t state = 0;
        std::vector<IPPValue> reasons;
        // Empty when the answer has no job-state-message at all, so a test can tell a job without
        // a message from one with an empty text.
        std::optional<std::string> message;
        // Kept as raw values, not integers, because a job that never began processing answers with
        // the out-of-band no-value.
        std::vector<IPPValue> processed;
        std::vector<IPPValue> completed;
        std::optional<std::int32_t> impressions;
    };
    // Asks the queue over IPP instead of looking into its job objects. Only job-state-message may
    // be missing from the answer; the other attributes are dereferenced directly and have to be
    // there.
    Seen seen(std::int32_t id) {
        const IPPMessage answer = jobAttributes(id);
        Seen out;
        out.state = find(answer, "job-state")->integer().value_or(0);
        out.reasons = find(answer, "job-state-reasons")->values;
        if (const IPPAttribute* message = find(answer, "job-state-message")) out.message = message->string();
        out.processed = find(answer, "time-at-processing")->values;
        out.completed = find(answer, "time-at-completed")->values;
        out.impressions = find(answer, "job-impressions-completed")->integer();
        return out;
    }
    // Submits one document and lets the queue run dry before reading, so the result is the job's
    // final state. Other jobs still waiting are finished by the same call.
    Seen printed(std::string document, std::vector<IPPAttribute> extra = {}, std::vector<IPPGroup> more = {}) {
        const std::int32_t id = printJob(std::move(document), std::move(extra), std::move(more));
        EXPECT_TRUE(runUntilIdle());
        return seen(id);
    }
    // A list of exactly one keyword, so comparing with it also checks that the job gives no
    // further reason.
    static std::vector<IPPValue> reason(const char* keyword) { return {IPPValue::Keyword{keyword}}; }
};

// Encodes in memory. The buffer writes into bytes through a pointer, so bytes has to be declared
// first and outlive it.
std::string pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST_F(IPPJobProcessing, ImpressionsArePagesTimesCopies) {
    // Two pages times three copies gives 6 impressions; further down, five pages times two copies
    // gives 10.
    Seen twoPages = printed(testDocument("bar-2pages.pdf"), {}, {copies(3)});
    EXPECT_EQ(twoPages.state, 9);
    EXPECT_EQ(twoPages.reasons, reason("job-completed-successfully"));
    EXPECT_EQ(twoPages.message, std::nullopt);
    EXPECT_EQ(twoPages.impressions, 6);
    // Blank pages are decoded pages too.
    EXPECT_EQ(printed(testDocument("pages.pdf"), {format("application/pdf")}, {copies(2)}).impressions, 10);
    const auto jobs = backend->printedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    // Renders bar.pdf once, outside the queue, as the measure of a single page. The data pointer
    // is used within the same full expression, so it stays valid even if testDocument returns a
    // temporary; kept in a variable first, it could dangle.
    const int pageRows = int(DocumentPages::rows({reinterpret_cast<const std::uint8_t*>(testDocument("bar.pdf").data()),
                                                  testDocument("bar.pdf").size()},
                                                 DocumentFormat::pdf, 384, 1, Tone::standard())
                                 .size());
    // The six impressions must be there as rows and not just be counted: the job has to be longer
    // than six single pages.
    EXPECT_GT(int(jobs[0].rows.size()), 6 * pageRows);
}

TEST_F(IPPJobProcessing, EveryKindOfDocumentIsFoundAndPrinted) {
    const char* documents[] = {"bar.pdf", "bar-gray.pwg", "bar-gray.urf", "turned.jpg", "alpha.png", "bar-rgb.urf"};
    for (const char* name : documents) {
        // The octet-stream format says nothing about the content, so the queue has to recognise
        // each kind from the bytes themselves.
        Seen job = printed(testDocument(name), {format("application/octet-stream")});
        EXPECT_EQ(job.state, 9) << name << ": " << job.message.value_or("");
        EXPECT_EQ(job.impressions, 1) << name;
    }
    EXPECT_EQ(backend->printedJobs().size(), std::size(documents));
}

TEST_F(IPPJobProcessing, TheBackendGetsAnAirPrintJobNamedLikeTheIPPJob) {
    printed(testDocument("bar.pdf"), {{"job-name", {IPPValue::Name{"Boarding pass"}}}, user("ana")});
    printed(testDocument("bar.pdf"));
    const auto jobs = backend->printedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].title, "Boarding pass");
    EXPECT_EQ(jobs[0].source, PrintSource::airPrint);
    // The requesting user "ana" is not passed on as the sender.
    EXPECT_EQ(jobs[0].sender, std::nullopt);
    EXPECT_EQ(jobs[0].printer, std::nullopt);
    EXPECT_FALSE(jobs[0].rows.empty());
    // The second job was sent without a job-name, and this is the title it gets.
    EXPECT_EQ(jobs[1].title, "Untitled");
}

TEST_F(IPPJobProcessing, DocumentsThatCannotBeReadAbortTheJob) {
    const std::string couldntTell = "Couldn't tell what kind of document this is.";
    Seen random = printed(std::string("\x01\x02 random bytes, no magic", 24));
    EXPECT_EQ(random.state, 8);
    EXPECT_EQ(random.reasons, reason("document-format-error"));
    EXPECT_EQ(random.message, couldntTell);
    // The clock has not moved since the printer was made, so starting and ending both fall on
    // second 1.
    EXPECT_EQ(random.processed, std::vector<IPPValue>{IPPValue::Integer{1}});
    EXPECT_EQ(random.completed, std::vector<IPPValue>{IPPValue::Integer{1}});
    EXPECT_EQ(random.impressions, 0);

    // A declared format is binding. The same PNG prints when its kind is left to be recognised,
    // but declared as a PDF it is refused instead of being tried as an image.
    Seen pngAsPDF = printed(testDocument("alpha.png"), {format("application/pdf")});
    EXPECT_EQ(pngAsPDF.state, 8);
    EXPECT_EQ(pngAsPDF.reasons, reason("document-format-error"));
    EXPECT_EQ(pngAsPDF.message, "That isn't a PDF.");

    EXPECT_EQ(printed(testDocument("truncated.urf")).message, "The Apple raster data is damaged: it ends early");
    EXPECT_EQ(printed(testDocument("locked.pdf")).message, "The PDF is password-protected.");
    EXPECT_TRUE(backend->printedJobs().empty());
}

TEST_F(IPPJobProcessing, PrintFailuresAbortTheJobWithTheirText) {
    backend->failure = PrintFailure(PrintFailure::Kind::notConnected);
    Seen offline = printed(testDocument("bar.pdf"));
    EXPECT_EQ(offline.state, 8);
    EXPECT_EQ(offline.reasons, reason("aborted-by-system"));
    EXPECT_EQ(offline.message, PrintFailure(PrintFailure::Kind::notConnected).message());
    // The page was decoded, but impressions count only what was printed.
    EXPECT_EQ(offline.impressions, 0);

    // A failure set on the backend applies to each later job until it is reset. Clearing this one
    // first means the next message can come only from otherFailure.
    backend->failure.reset();
    backend->otherFailure = "The history could not be written.";
    EXPECT_EQ(printed(testDocument("bar.pdf")).message, "The history could not be written.");
    backend->otherFailure.reset();

    // A blank page prints nothing: the backend refuses it.
    QImage white(40, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    // The image decodes without trouble and the refusal comes at printing, hence aborted-by-system
    // and not document-format-error.
    Seen blank = printed(pngOf(white));
    EXPECT_EQ(blank.reasons, reason("aborted-by-system"));
    EXPECT_EQ(blank.message, PrintFailure(PrintFailure::Kind::nothingToPrint).message());

    // Too long to print: decoding stops early and the job fails as the print would.
    QImage strip(10, 250, QImage::Format_RGB32);
    strip.fill(Qt::black);
    Seen tall = printed(pngOf(strip));
    EXPECT_EQ(tall.state, 8);
    // Although decoding is what stopped, the reason is that of a failed print: the document itself
    // is readable.
    EXPECT_EQ(tall.reasons, reason("aborted-by-system"));
    EXPECT_TRUE(tall.message.value_or("").starts_with("The job is ")) << tall.message.value_or("");
}

TEST_F(IPPJobProcessing, SimulatedPrintsCompleteWithTheirMessage) {
    backend->outcome = PrintOutcome::simulated;
    Seen simulated = printed(testDocument("bar.pdf"));
    EXPECT_EQ(simulated.state, 9);
    EXPECT_EQ(simulated.reasons, reason("job-completed-successfully"));
    // A simulated print counts as completed with its impressions, but unlike a real one it carries
    // a message.
    EXPECT_EQ(simulated.message, "Simulated: saved to History, not printed.");
    EXPECT_EQ(simulated.impressions, 1);
}

TEST_F(IPPJobProcessing, JobsPrintOneAtATimeInArrivalOrder) {
    // Keeps the first job at the printer while the states of the others are read and the second is
    // canceled.
    backend->printTime = std::chrono::seconds(30);
    const std::string pdf = testDocument("bar.pdf");
    const std::int32_t first = printJob(pdf, {{"job-name", {IPPValue::Name{"first"}}}});
    const std::int32_t second = printJob(pdf, {{"job-name", {IPPValue::Name{"second"}}}});
    const std::int32_t third = printJob(pdf, {{"job-name", {IPPValue::Name{"third"}}}});
    // Stops as soon as the first print begins. Running until idle here would finish the three jobs
    // and leave nothing to cancel.
    ASSERT_TRUE(runUntil([&] { return backend->started.size() == 1; }));
    EXPECT_EQ(jobState(first), 5);
    EXPECT_EQ(find(jobAttributes(first), "job-state-reasons")->string(), "job-printing");
    EXPECT_EQ(jobState(second), 3);
    // Canceled while it waits: never printed, and the job behind it goes next.
    EXPECT_EQ(send(request(Operation::cancelJob, {jobID(second)})).code, IPPStatus::ok);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(backend->started, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(jobState(first), 9);
    EXPECT_EQ(jobState(second), 7);
    EXPECT_EQ(jobState(third), 9);
    // The job was canceled before its turn, so it has no time of processing.
    EXPECT_EQ(seen(second).processed, std::vector<IPPValue>{IPPValue::NoValue{}});
}

TEST_F(IPPJobProcessing, AJobCanceledWhilePrintingStaysCanceled) {
    backend->printTime = std::chrono::seconds(30);
    const std::int32_t id = printJob(testDocument("bar.pdf"));
    ASSERT_TRUE(runUntil([&] { return backend->started.size() == 1; }));
    // Puts the cancel 10 seconds into a print of 30.
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(send(request(Operation::cancelJob, {jobID(id)})).code, IPPStatus::ok);
    ASSERT_TRUE(runUntilIdle());
    Seen canceled = seen(id);
    EXPECT_EQ(canceled.state, 7);
    EXPECT_EQ(canceled.reasons, reason("job-canceled-by-user"));
    EXPECT_EQ(canceled.message, std::nullopt);
    // The clock read 1 at the start, and 1 + 10 = 11 is the moment of the cancel. The end of the
    // print, 20 seconds later, must not overwrite it.
    EXPECT_EQ(canceled.completed, std::vector<IPPValue>{IPPValue::Integer{11}});
    EXPECT_EQ(canceled.processed, std::vector<IPPValue>{IPPValue::Integer{1}});
    // Stays 0 even though the paper came out, because the print's result no longer changes a
    // canceled job.
    EXPECT_EQ(canceled.impressions, 0);
    // The print was already at the printer: it went to the end.
    EXPECT_EQ(backend->printedJobs().size(), 1u);
}

// The decoding runs off the queue: the queue answers meanwhile, and a job canceled during it is not printed.
TEST_F(IPPJobProcessing, AJobCanceledWhileItsDocumentDecodesIsNotPrinted) {
    // Lets the test hold the decoder at a known point. Both flags are shared between the decoder's
    // thread and the test's, so they are read and written only under the mutex.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    IPPPrinterOptions options;
    // Holds the gate by shared pointer, so it stays alive as long as the decoder does. The
    // cancellation is ignored on purpose: the decoder delivers a finished document after the
    // cancel, and the queue has to drop it.
    options.decode = [gate](const std::string&, DocumentFormat, int, const Tone&, const Cancellation&) {
        std::unique_lock lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        // The predicate covers both spurious wake-ups and a gate opened before the wait began.
        gate->changed.wait(lock, [&] { return gate->open; });
        // Eight rows with each dot set, so the backend would not refuse them as blank; if nothing
        // starts, the cancel is the cause.
        return IPPDecodedDocument{std::vector<Scanline>(8, Scanline([](int) { return true; })), 1};
    };
    makePrinter(options);
    const std::int32_t id = printJob(testDocument("bar.pdf"));
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(gate->mutex);
        return gate->entered;
    }));
    // The queue still answers while the decoder works.
    EXPECT_EQ(jobState(id), 5);
    EXPECT_EQ(send(request(Operation::cancelJob, {jobID(id)})).code, IPPStatus::ok);
    {
        // The lock ends with this block, before the queue runs on. The decoder needs the mutex to
        // return from its wait, so holding it longer would block the job for good.
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(jobState(id), 7);
    EXPECT_TRUE(backend->started.empty());
}

// Cancel-Job stops the decoding itself, not only what comes after it: a decoder that would go on for ever ends
// as soon as its cancellation fires, and the next job is decoded.
TEST_F(IPPJobProcessing, CancelJobStopsItsDecoding) {
    // Counted on the decoder's thread and read on the test's, hence atomic, and shared so that it
    // lives as long as the decoder.
    auto decodings = std::make_shared<std::atomic<int>>(0);
    IPPPrinterOptions options;
    options.decode = [decodings](const std::string& bytes, DocumentFormat, int, const Tone&,
                                 const Cancellation& cancel) -> IPPDecodedDocument {
        ++*decodings;
        if (bytes.starts_with("%PDF-1.4 endless")) {
            while (!cancel.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // This exception is how a decoder reports that it stopped because of a cancel, as
            // opposed to a document it could not read.
            throw DocumentPages::Cancelled();
        }
        return IPPDecodedDocument{std::vector<Scanline>(8, Scanline([](int) { return true; })), 1};
    };
    makePrinter(options);
    // Begins like a PDF because the queue recognises the kind from the content; text without a
    // known start would be aborted before it reached the decoder.
    const std::int32_t endless = printJob("%PDF-1.4 endless");
    const std::int32_t next = printJob(testDocument("bar.pdf"));
    // Exactly one: the second job is not decoded while the first is still at it.
    ASSERT_TRUE(runUntil([&] { return decodings->load() == 1; }));
    EXPECT_EQ(jobState(endless), 5);
    EXPECT_EQ(send(request(Operation::cancelJob, {jobID(endless)})).code, IPPStatus::ok);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(jobState(endless), 7);
    EXPECT_EQ(jobState(next), 9);
    // The second decoding could begin only because the first one ended, so this shows that the
    // cancel freed the decoder.
    EXPECT_EQ(decodings->load(), 2);
    ASSERT_EQ(backend->printedJobs().size(), 1u);
}

// The rendering core's decoder, as the queue runs it: blank pages count against the document's page budget,
// so a PDF of 10,000 tall blank pages ends at once with a reason.
TEST_F(IPPJobProcessing, ADocumentOfEndlessBlankPagesEndsAtTheBudget) {
    const std::int32_t id = printJob(tallBlankPdf(10'000));
    ASSERT_TRUE(runUntilIdle());
    const IPPMessage attributes = jobAttributes(id);
    EXPECT_EQ(find(attributes, "job-state")->integer(), 8);
    // Too many pages is a fault of the document, whereas a single image too long to print is
    // reported as aborted-by-system.
    EXPECT_EQ(find(attributes, "job-state-reasons")->string(), "document-format-error");
    EXPECT_EQ(find(attributes, "job-state-message")->string(), "The document is longer than 100 pages.");
}

TEST_F(IPPJobProcessing, TheToneIsAskedForEveryJobAndReachesTheDecoder) {
    std::vector<Tone> tones;
    IPPPrinterOptions options;
    // Captures the local list by reference and without a lock. That holds because printed runs the
    // queue until idle, so no decoding is under way when the list is read or goes out of scope.
    options.decode = [&tones](const std::string&, DocumentFormat format, int copies, const Tone& tone,
                              const Cancellation&) {
        tones.push_back(tone);
        EXPECT_EQ(format, DocumentFormat::pdf);
        EXPECT_EQ(copies, 2);
        // Reports 4 for a job of two copies. The queue must take that number as it is: impressions
        // of 8 would mean the copies were multiplied in twice.
        return IPPDecodedDocument{std::vector<Scanline>(8, Scanline([](int) { return true; })), 4};
    };
    makePrinter(options);
    printed(testDocument("bar.pdf"), {}, {copies(2)});
    // Changed between the jobs, so a tone remembered from the first job would show up in the
    // second.
    backend->currentTone.method = HalftoneMethod::threshold;
    backend->currentTone.brightness = 0.25;
    EXPECT_EQ(printed(testDocument("bar.pdf"), {}, {copies(2)}).impressions, 4);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0], Tone::standard());
    EXPECT_EQ(tones[1], backend->currentTone);
    EXPECT_EQ(backend->toneAsked, 2);
}

// Clients take turns in the queue by the jobs each has had: another client's job that came after all of one
// client's jobs is printed next after the one that was under way, not after every one.
TEST_F(IPPJobProcessing, ClientsTakeTurnsWhileTheirJobsWait) {
    backend->printTime = std::chrono::seconds(30);
    const std::string pdf = testDocument("bar.pdf");
    for (const char* name : {"a1", "a2", "a3", "a4"}) printJob(pdf, {{"job-name", {IPPValue::Name{name}}}});
    // Requests from here on come from a second address. When a1 ends, the first client has had one
    // job and this one none, so b1 goes ahead of a2.
    client = "192.0.2.2";
    printJob(pdf, {{"job-name", {IPPValue::Name{"b1"}}}});
    ASSERT_TRUE(runUntilIdle());
    // a1 was already under way when the others came.
    EXPECT_EQ(backend->started, (std::vector<std::string>{"a1", "b1", "a2", "a3", "a4"}));
}

// A document's decoding is long work that its client's address shares with every queue and the API: an address
// with its share waiting (the decoding that waits for its turn and the jobs behind it in the queue) is answered
// busy for one more document, by Print-Job or Send-Document, while other addresses are served; once its jobs
// have had their turn it has room again.
TEST_F(IPPJobProcessing, AClientWithItsShareOfDecodingWaitingIsAnsweredBusy) {
    IPPPrinterOptions options = limits(std::size_t(64) << 20, 100);
    options.decode = [](const std::string&, DocumentFormat, int, const Tone&, const Cancellation&) {
        return IPPDecodedDocument{std::vector<Scanline>(8, Scanline([](int) { return true; })), 1};
    };
    makePrinter(options);
    const std::string pdf = testDocument("bar.pdf");
    std::vector<std::int32_t> accepted;
    {
        // Occupies the long work for the whole block, so no decoding can start and the number
        // waiting stays where the test puts it.
        LongWorkHold hold;
        ASSERT_TRUE(hold.waitUntilHolding());
        for (int i = 0; i < LongWork::maxWaitingPerAddress; ++i) accepted.push_back(printJob(pdf));
        EXPECT_EQ(LongWork::shared().waiting(client), LongWork::maxWaitingPerAddress);

        const IPPMessage refused = send(request(Operation::printJob, {}, pdf));
        EXPECT_EQ(refused.code, IPPStatus::busy);
        EXPECT_EQ(statusMessage(refused), "The printer is busy. Try again later.");
        // Creating a job without a document is still accepted; only the document that would need
        // decoding is refused.
        const std::int32_t created = createJob();
        const IPPMessage refusedDocument =
            send(request(Operation::sendDocument, {jobID(created), {"last-document", {IPPValue::Boolean{true}}}}, pdf));
        EXPECT_EQ(refusedDocument.code, IPPStatus::busy);
        EXPECT_EQ(statusMessage(refusedDocument), "The printer is busy. Try again later.");
        // Ends the job that never got its document, so that it is not left open in the queue.
        EXPECT_EQ(send(request(Operation::cancelJob, {jobID(created)})).code, IPPStatus::ok);

        client = "192.0.2.2";
        accepted.push_back(printJob(pdf));
        // Back to the first address, because the checks after the block ask about its share and
        // submit from it again.
        client = "192.0.2.1";
        // The one extra is the created and canceled job, which stays listed. The refused Print-Job
        // left none: with a share of n, accepted holds n + 1 and the queue lists n + 2.
        EXPECT_EQ(printer->jobs().size(), accepted.size() + 1);
    }
    ASSERT_TRUE(runUntilIdle());
    for (std::int32_t id : accepted) EXPECT_EQ(jobState(id), 9) << id;
    EXPECT_EQ(LongWork::shared().waiting(client), 0);
    const std::int32_t again = printJob(pdf);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(jobState(again), 9);
    // The accepted jobs and the one sent afterwards, so neither refused document was printed.
    EXPECT_EQ(backend->printedJobs().size(), accepted.size() + 1);
}

// A job canceled while its decoding waits for its turn among the long work leaves its place at once, and its
// decoding never runs.
TEST_F(IPPJobProcessing, AJobCanceledWhileItsDecodingWaitsLeavesItsPlace) {
    auto decodings = std::make_shared<std::atomic<int>>(0);
    IPPPrinterOptions options;
    options.decode = [decodings](const std::string&, DocumentFormat, int, const Tone&, const Cancellation&) {
        ++*decodings;
        return IPPDecodedDocument{std::vector<Scanline>(8, Scanline([](int) { return true; })), 1};
    };
    makePrinter(options);
    LongWorkHold hold;
    ASSERT_TRUE(hold.waitUntilHolding());
    const std::int32_t id = printJob(testDocument("bar.pdf"));
    // The job is processing as soon as its turn in the queue comes, even though its decoding still
    // waits among the long work.
    ASSERT_TRUE(runUntil([&] { return printer->jobs().back().state == State::processing; }));
    EXPECT_EQ(LongWork::shared().waiting(client), 1);
    EXPECT_EQ(send(request(Operation::cancelJob, {jobID(id)})).code, IPPStatus::ok);
    // Checked while the hold is still in place, so the place was given up by the cancel and not by
    // the decoding getting its turn.
    EXPECT_EQ(LongWork::shared().waiting(client), 0);
    ASSERT_TRUE(runUntilIdle());
    // Frees the long work before counting. While it was held no decoding could have run, so a
    // count of 0 would have proved nothing.
    hold.release();
    ASSERT_TRUE(runUntil([] { return LongWork::shared().running() == 0; }));
    EXPECT_EQ(decodings->load(), 0);
    EXPECT_EQ(jobState(id), 7);
    EXPECT_TRUE(backend->started.empty());
}

TEST_F(IPPJobProcessing, TwoQueuesPrintIndependently) {
    backend->printTime = std::chrono::seconds(30);
    auto otherBackend = std::make_shared<QueueTestBackend>();
    otherBackend->clock = &clock;
    otherBackend->printTime = std::chrono::seconds(30);
    IPPPrinterOptions options;
    // Both queues and both backends follow one clock, so turning it moves the two prints together.
    options.clock = &clock;
    options.sharedThreads = false;
    auto other = IPPPrinter::create({"Other", "MXW-W5 Thermal Printer", QUuid::createUuid(), "/ipp/print-0a0b0c0d"},
                                    otherBackend, options);
    printJob(testDocument("bar.pdf"));
    IPPMessage otherJob = request(Operation::printJob, {}, testDocument("bar.pdf"));
    // Built by hand and given to the other printer directly, since printJob submits to the
    // fixture's own. The path has to match the one that printer was created with.
    HTTPRequest post;
    post.method = "POST";
    post.path = "/ipp/print-0a0b0c0d";
    post.headers["content-type"] = "application/ipp";
    post.body = otherJob.encoded();
    // Covers only the HTTP exchange; that the job was accepted shows when the other backend starts
    // it.
    EXPECT_EQ(runVirtual(clock, other->handle(post)).status, 200);
    // Each print takes 30 seconds, so both being under way at once shows that neither queue waits
    // for the other.
    ASSERT_TRUE(runUntil([&] { return backend->started.size() == 1 && otherBackend->started.size() == 1; }));
    EXPECT_TRUE(printer->isPrinting());
    EXPECT_TRUE(other->isPrinting());
    ASSERT_TRUE(runUntil([&] { return !printer->isPrinting() && !other->isPrinting(); }));
    EXPECT_EQ(backend->printedJobs().size(), 1u);
    EXPECT_EQ(otherBackend->printedJobs().size(), 1u);
}

} // namespace
