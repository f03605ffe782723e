#include "Brand/Brand.h"
#include "PrintRendering/DocumentPages.h"
#include "PrintServer/HTTPText.h"
#include "PrintServer/IPPPrinter.h"
#include "PrintServer/IPPQueueThreads.h"
#include "Runtime/CallOn.h"
#include "Runtime/Contract.h"
#include "Runtime/RealClock.h"

#include <QCoreApplication>

#include <algorithm>

namespace quillop {

const std::array<IPPPrinter::Media, 4> IPPPrinter::supportedMedia{{
    {"om_strip_48x68mm", 4800, 6800},
    {"iso_a6_105x148mm", 10500, 14800},
    {"iso_a5_148x210mm", 14800, 21000},
    {"iso_a4_210x297mm", 21000, 29700},
}};

const std::array<std::string_view, 5> IPPPrinter::documentFormats{
    rawValue(allDocumentFormats[0]), rawValue(allDocumentFormats[1]), rawValue(allDocumentFormats[2]),
    rawValue(allDocumentFormats[3]), rawValue(allDocumentFormats[4])};

const std::array<std::string_view, 4> IPPPrinter::urfSupported{"V1.4", "CP1", "W8", "RS203"};

namespace {

IPPDecodedDocument decodeWithRenderingCore(const std::string& bytes, DocumentFormat format, int copies,
                                           const Tone& tone, const Cancellation& cancel) {
    IPPDecodedDocument document;
    int pages = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    document.rows = DocumentPages::rows({data, bytes.size()}, format, Scanline::width, copies, tone, &pages, cancel);
    document.impressions = pages * std::max(copies, 1);
    return document;
}

std::string joined(const auto& texts) {
    std::string out;
    for (const auto& text : texts) {
        if (!out.empty()) out += ",";
        out += text;
    }
    return out;
}

} // namespace

bool IPPPrinter::Configuration::matches(std::string_view requestPath) const {
    if (!requestPath.starts_with(path)) return false;
    return requestPath.size() == path.size() || requestPath[path.size()] == '/';
}

std::optional<IPPPrinter::Job::State> IPPPrinter::Job::stateFromRaw(int raw) {
    switch (raw) {
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
        return State(raw);
    default:
        return std::nullopt;
    }
}

bool IPPPrinter::Job::isFinished() const {
    return state == State::canceled || state == State::aborted || state == State::completed;
}

std::shared_ptr<IPPPrinter> IPPPrinter::create(Configuration configuration, std::shared_ptr<PrintBackend> backend,
                                               IPPPrinterOptions options) {
    return std::shared_ptr<IPPPrinter>(new IPPPrinter(std::move(configuration), std::move(backend), options),
                                       &IPPPrinter::retire);
}

IPPPrinter::IPPPrinter(Configuration configuration, std::shared_ptr<PrintBackend> backend, IPPPrinterOptions options)
    : configuration_(std::move(configuration)), backend_(std::move(backend)), options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : RealClock::shared()) {
    QUILLOP_REQUIRE(backend_, "a queue prints through a backend");
    if (!options_.decode) options_.decode = decodeWithRenderingCore;
    started_ = clock_.now();
    startedDate_ = clock_.date();
    stateChanged_ = started_;
    jobsChanged();
    executor_ = new QObject();
    // Quitting stops every decoding at once; the application's thread pool waits for running work at exit.
    if (QCoreApplication::instance()) {
        CancelSource quitting = quitting_;
        QObject::connect(
            QCoreApplication::instance(), &QCoreApplication::aboutToQuit, executor_,
            [quitting]() mutable { quitting.cancel(); }, Qt::DirectConnection);
    }
    if (options_.sharedThreads) {
        threads_ = &IPPQueueThreads::shared();
        executor_->moveToThread(threads_->next());
    }
}

IPPPrinter::~IPPPrinter() {
    // Pending time-outs hold timers of the executor's thread: they go with it, and so does the executor, which
    // other queues' work on that thread may still be passing.
    auto cancelWatches = [this] {
        for (auto& [id, awaiting] : awaitingDocument_) awaiting.timeOut.cancel();
        awaitingDocument_.clear();
    };
    // Once the threads have ended (the process is ending), nothing runs there any more to wait for.
    if (threads_ && !executor_->thread()->isFinished()) {
        QObject* executor = executor_;
        QMetaObject::invokeMethod(
            executor,
            [cancelWatches, executor] {
                cancelWatches();
                executor->deleteLater();
            },
            Qt::BlockingQueuedConnection);
    } else {
        cancelWatches();
        delete executor_;
    }
}

void IPPPrinter::retire(IPPPrinter* printer) {
    // The last holder may be a task on one of the queues' threads, which cannot wait for work on its own thread:
    // the main thread does it.
    if (printer->threads_ && printer->threads_->isOneOf(QThread::currentThread())) {
        // Without the application object the process is ending; the thread ends with it.
        if (!QCoreApplication::instance()) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [printer] { delete printer; }, Qt::QueuedConnection);
        return;
    }
    delete printer;
}

namespace {
std::string header(const HTTPRequest& request, const std::string& name, std::string fallback) {
    auto found = request.headers.find(name);
    if (found == request.headers.end()) return fallback;
    return found->second;
}
} // namespace

QCoro::Task<HTTPResponse> IPPPrinter::handle(HTTPRequest request) {
    // g++ 12 mishandles class temporaries inside coroutines' conditional expressions: every value is built in a
    // plain statement first.
    std::shared_ptr<IPPPrinter> self = shared_from_this();
    // Reading the request touches nothing of the queue's state, so it is done on the caller's thread; requests
    // that are not IPP are answered there.
    // The document, the bulk of the request, moves into the message rather than being copied: copying megabytes
    // into new memory would hold up the quick requests on this thread.
    std::variant<HTTPResponse, IPPMessage> read = readRequest(request);
    if (auto* refused = std::get_if<HTTPResponse>(&read)) co_return std::move(*refused);
    const std::string host = header(request, "host", "localhost");
    const IPPMessage message = std::get<IPPMessage>(std::move(read));
    HTTPResponse response;
    response.contentType = "application/ipp";
    // The printer attributes, which clients poll, are answered here from what the executor and the backend
    // published; every other request goes to the executor and back.
    if (Operation(message.code) == Operation::getPrinterAttributes && !checkRequest(message)) {
        response.body = printerAttributes(message, host);
        co_return response;
    }
    // The request (the document with it) stays in this frame, which lives until the answer is back.
    auto answering = callOn(executor_, [&self, &message, &host, &request] {
        return self->respondAtOnce(message, host, request.peer).value().encoded();
    });
    std::string body = co_await answering;
    response.body = std::move(body);
    co_return response;
}

bool IPPPrinter::isQuick(const HTTPRequest& request) {
    // Such requests are a few hundred bytes; reading one of this size takes well under a millisecond.
    constexpr std::size_t mostBytes = 65'536;
    const std::string& body = request.body;
    // The operation is the message's third and fourth bytes.
    return request.method == "POST" && body.size() >= 4 && body.size() <= mostBytes &&
           (std::uint16_t(std::uint8_t(body[2])) << 8 | std::uint8_t(body[3])) ==
               std::uint16_t(Operation::getPrinterAttributes);
}

std::variant<HTTPResponse, IPPMessage> IPPPrinter::readRequest(HTTPRequest& request) const {
    if (request.method != "POST") return iconOrText(request.path);
    if (!http::lowercased(header(request, "content-type", "")).starts_with("application/ipp"))
        return HTTPResponse::error(400, "IPP requests need Content-Type: application/ipp.");
    IPPDecodeResult decoded = IPPMessage::decode(std::move(request.body));
    request.body = std::string();
    if (auto* error = std::get_if<IPPDecodingError>(&decoded))
        return HTTPResponse::error(400, "That isn't an IPP message: " + error->message + ".");
    return std::get<IPPMessage>(std::move(decoded));
}

HTTPResponse IPPPrinter::iconOrText(const std::string& path) const {
    // Drawn once per size and kept: the three icons never change.
    static const std::array<std::optional<std::string>, iconSizes.size()> icons = [] {
        std::array<std::optional<std::string>, iconSizes.size()> out;
        for (std::size_t i = 0; i < iconSizes.size(); ++i) out[i] = Brand::logoPNG(iconSizes[i]);
        return out;
    }();
    for (std::size_t i = 0; i < iconSizes.size(); ++i) {
        if (path != configuration_.path + "/icon-" + std::to_string(iconSizes[i]) + ".png" || !icons[i]) continue;
        HTTPResponse response;
        response.contentType = "image/png";
        response.body = *icons[i];
        return response;
    }
    return HTTPResponse::text("This is an IPP printer. Add it as an AirPrint or IPP Everywhere printer.\n");
}

std::int32_t IPPPrinter::queueTime() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - started_).count();
    return std::int32_t(std::clamp<std::int64_t>(elapsed + 1, 1, INT32_MAX));
}

Date IPPPrinter::dateOf(Instant instant) const {
    return startedDate_ + std::chrono::duration_cast<Date::duration>(instant - started_);
}

IPPPrinter::Job IPPPrinter::newJob(const IPPMessage& request) {
    Job job;
    int copies = 1;
    if (const IPPAttribute* attribute = request.attribute("copies", IPPGroup::Tag::job)) {
        if (auto number = attribute->integer()) copies = *number;
    }
    job.copies = std::clamp(copies, 1, 10);
    auto text = [&](std::string_view name) -> std::optional<std::string> {
        const IPPAttribute* attribute = request.attribute(name, IPPGroup::Tag::operation);
        return attribute ? attribute->string() : std::nullopt;
    };
    // The name becomes the print's title in the history.
    job.name = PrintJob::boundedText(text("job-name").value_or(text("document-name").value_or("Untitled")));
    job.user = text("requesting-user-name").value_or("anonymous");
    job.created = queueTime();
    job.id = nextJobID_++;
    job.reasons = {"none"};
    return job;
}

void IPPPrinter::add(Job job) {
    jobs_.push_back(std::move(job));
    // The oldest finished jobs make room; unfinished jobs are never dropped.
    while (jobs_.size() > maxJobs) {
        auto oldest = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.isFinished(); });
        if (oldest == jobs_.end()) break;
        jobs_.erase(oldest);
    }
    jobsChanged();
}

IPPPrinter::Job* IPPPrinter::job(std::int32_t id) {
    auto found = std::find_if(jobs_.begin(), jobs_.end(), [id](const Job& j) { return j.id == id; });
    return found == jobs_.end() ? nullptr : &*found;
}

int IPPPrinter::unfinishedJobs() const {
    return int(
        std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.hasDocument && !j.isFinished(); }));
}

void IPPPrinter::start(std::int32_t id) {
    Job* found = job(id);
    if (!found) return;
    const Job::State before = found->state;
    found->state = Job::State::processing;
    found->reasons = {"job-printing"};
    found->processed = queueTime();
    if (found->state != before) stateChanged_ = clock_.now();
    jobsChanged();
}

void IPPPrinter::finish(std::int32_t id, Job::State state, std::string reason, std::optional<std::string> message,
                        std::int32_t impressions) {
    Job* found = job(id);
    // A canceled job keeps what Cancel-Job gave it, even when its print went ahead.
    if (!found || found->state == Job::State::canceled) return;
    const Job::State before = found->state;
    found->state = state;
    found->reasons = {std::move(reason)};
    found->message = std::move(message);
    found->completed = queueTime();
    found->impressions = impressions;
    if (found->state != before) stateChanged_ = clock_.now();
    jobsChanged();
}

void IPPPrinter::markDocumentReceived(std::int32_t id) {
    if (Job* found = job(id)) found->hasDocument = true;
    if (auto awaiting = awaitingDocument_.find(id); awaiting != awaitingDocument_.end()) {
        awaiting->second.timeOut.cancel();
        awaitingDocument_.erase(awaiting);
    }
}

void IPPPrinter::watchForDocument(std::int32_t id, std::string client) {
    // The queue advertises a multiple-operation time-out with abort-job: a job whose document never comes is
    // aborted, which also lets the table drop it.
    std::weak_ptr<IPPPrinter> weak = weak_from_this();
    TimerHandle timeOut = clock_.callAfter(multipleOperationTimeOut, [weak, id] {
        std::shared_ptr<IPPPrinter> self = weak.lock();
        if (!self) return;
        self->awaitingDocument_.erase(id);
        Job* found = self->job(id);
        if (!found || found->hasDocument || found->state != Job::State::pending) return;
        self->finish(id, Job::State::aborted, "aborted-by-system", "The job's document never arrived.", 0);
    });
    awaitingDocument_[id] = AwaitingDocument{std::move(timeOut), std::move(client)};
}

void IPPPrinter::enqueue(std::int32_t id, std::string data, std::optional<DocumentFormat> format,
                         LongWork::Place place) {
    waitingBytes_ += data.size();
    const std::string client = place.address();
    chain_.push(client, Waiting{id, std::move(data), format, std::move(place)});
    if (chainRunning_) return;
    chainRunning_ = true;
    // The chain starts after the current request has been answered, as a task of its own on the executor.
    std::shared_ptr<IPPPrinter> self = shared_from_this();
    QMetaObject::invokeMethod(
        executor_, [self] { self->runChain(); }, Qt::QueuedConnection);
}

QCoro::Task<> IPPPrinter::runChain() {
    std::shared_ptr<IPPPrinter> self = shared_from_this();
    // One job at a time, the clients' addresses taking turns by the jobs each has had and each one's documents in
    // the order they arrived, so that one client's many jobs never hold up another's print for more than one of
    // them; a failed job never stops the chain.
    while (!chain_.empty()) {
        Waiting next = chain_.pop();
        chain_.charge(next.place.address(), 1);
        const std::size_t size = next.data.size();
        const std::int32_t id = next.id;
        // A job that was accepted ends with a state its client can read, whatever fails on its way (memory, a
        // thread to be had): it is never left processing while the chain stops behind it.
        std::optional<std::string> failure;
        try {
            co_await process(id, std::move(next.data), next.format, std::move(next.place));
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "The print failed.";
        }
        if (failure) finish(id, Job::State::aborted, "aborted-by-system", *failure, 0);
        waitingBytes_ -= size;
    }
    chainRunning_ = false;
}

std::vector<std::pair<std::string, std::string>> IPPPrinter::bonjourTXT(const Configuration& configuration,
                                                                        const std::string& adminURL) {
    return {
        {"txtvers", "1"},
        {"qtotal", "1"},
        {"rp", configuration.path.empty() ? std::string() : configuration.path.substr(1)},
        {"ty", configuration.makeAndModel},
        {"product", "(" + configuration.makeAndModel + ")"},
        {"note", ""},
        {"adminurl", adminURL},
        {"pdl", joined(documentFormats)},
        {"URF", joined(urfSupported)},
        {"UUID", configuration.uuid.toString(QUuid::WithoutBraces).toLower().toStdString()},
        {"Color", "F"},
        {"Duplex", "F"},
        {"Copies", "T"},
        {"PaperMax", "legal-A4"},
        {"kind", "document,receipt"},
        {"priority", "50"},
    };
}

} // namespace quillop
