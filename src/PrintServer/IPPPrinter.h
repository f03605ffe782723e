#pragma once

#include "PrintRendering/DocumentFormat.h"
#include "PrintRendering/Tone.h"
#include "PrintServer/AddressTurns.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/IPPMessage.h"
#include "PrintServer/LongWork.h"
#include "PrintServer/PrintBackend.h"
#include "Runtime/Cancellation.h"
#include "Runtime/Clock.h"
#include "Runtime/Published.h"

#include <QObject>
#include <QThread>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillop {

class IPPQueueThreads;

// The IPP status codes the queue answers with.
namespace IPPStatus {
inline constexpr std::uint16_t ok = 0x0000;
inline constexpr std::uint16_t badRequest = 0x0400;
inline constexpr std::uint16_t notPossible = 0x0404;
inline constexpr std::uint16_t notFound = 0x0406;
inline constexpr std::uint16_t documentFormatNotSupported = 0x040A;
inline constexpr std::uint16_t charsetNotSupported = 0x040D;
inline constexpr std::uint16_t compressionNotSupported = 0x040F;
inline constexpr std::uint16_t operationNotSupported = 0x0501;
inline constexpr std::uint16_t busy = 0x0507;
inline constexpr std::uint16_t versionNotSupported = 0x0503;
} // namespace IPPStatus

// What a document decodes to: the printer rows and the impressions (pages × copies) the job will report.
struct IPPDecodedDocument {
    std::vector<Scanline> rows;
    int impressions = 0;
};

// How a queue runs beside its configuration and backend.
struct IPPPrinterOptions {
    // The clock of every time the queue reports and of its time-outs; the real clock when none is given.
    Clock* clock = nullptr;
    // False runs the queue on the thread that creates it instead of on the threads that the queues share, for
    // tests that drive a VirtualClock from that thread.
    bool sharedThreads = true;
    // The most document bytes that may wait for the printer at once; a print request beyond it is answered
    // busy, so that a slow printer cannot make the queue hold documents without limit.
    std::size_t maxWaitingBytes = std::size_t(64) << 20;
    // The most jobs with a document that may be unfinished at once; a new job beyond it is answered busy. Jobs
    // still waiting for their document (Create-Job) count apart, against the same number in all and
    // `maxAwaitingDocumentPerClient` for each client address, so that they never make Print-Job busy.
    int maxUnfinishedJobs = 100;
    int maxAwaitingDocumentPerClient = 4;
    // Turns a document into rows, off the queue's executor. Throws DocumentError or PrintFailure, and
    // DocumentPages::Cancelled soon after `cancel` fires: when the job is canceled, or the application quits. The
    // rendering core's decoder when none is given.
    std::function<IPPDecodedDocument(const std::string& bytes, DocumentFormat format, int copies, const Tone& tone,
                                     const Cancellation& cancel)>
        decode;
};

// One IPP printer queue (IPP Everywhere and AirPrint) on its own serial executor: a context object on one of the
// threads that the queues share (IPPQueueThreads), on which every request, the job table and the job chain are
// handled one step at a time. The printer attributes, which clients poll, are answered on the caller's thread from
// snapshots that the executor and the backend publish. Made shared (`create`), so that requests and jobs under way
// keep it alive.
class IPPPrinter final : public std::enable_shared_from_this<IPPPrinter> {
public:
    // The resource path of the base queue; the application reads it too.
    static constexpr std::string_view defaultPath = "/ipp/print";

    struct Configuration {
        std::string name;
        std::string makeAndModel;
        QUuid uuid;
        std::string path = std::string(defaultPath);

        // True for the queue's own path and every path below it.
        bool matches(std::string_view requestPath) const;
    };

    struct Job {
        enum class State { pending = 3, processing = 5, canceled = 7, aborted = 8, completed = 9 };
        // Exactly the five states; held (4), stopped (6) and every other number give none.
        static std::optional<State> stateFromRaw(int raw);

        std::int32_t id = 0;
        std::string name;
        std::string user;
        int copies = 1;
        std::int32_t created = 0;
        State state = State::pending;
        std::vector<std::string> reasons;
        std::optional<std::string> message;
        std::optional<std::int32_t> processed;
        std::optional<std::int32_t> completed;
        std::int32_t impressions = 0;
        bool hasDocument = false;

        bool isFinished() const;
        bool operator==(const Job&) const = default;
    };

    struct Media {
        std::string keyword;
        // Hundredths of a millimetre.
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    enum class Operation : std::uint16_t {
        printJob = 0x0002,
        validateJob = 0x0004,
        createJob = 0x0005,
        sendDocument = 0x0006,
        cancelJob = 0x0008,
        getJobAttributes = 0x0009,
        getJobs = 0x000A,
        getPrinterAttributes = 0x000B,
        cancelMyJobs = 0x0039,
        closeJob = 0x003B,
        validateDocument = 0x003D,
    };

    static const std::array<Operation, 11> operations;
    static const std::array<Media, 4> supportedMedia;
    static const std::array<std::string_view, 5> documentFormats;
    static const std::array<std::string_view, 4> urfSupported;
    static constexpr std::array<int, 3> iconSizes{48, 128, 512};
    // The table keeps at most this many jobs, unless more are unfinished.
    static constexpr std::size_t maxJobs = 50;
    // How long a job made by Create-Job waits for its document before it is aborted.
    static constexpr std::chrono::seconds multipleOperationTimeOut{60};

    static std::shared_ptr<IPPPrinter> create(Configuration configuration, std::shared_ptr<PrintBackend> backend,
                                              IPPPrinterOptions options = {});
    ~IPPPrinter();

    const Configuration& configuration() const { return configuration_; }

    // The HTTP entry, for the application's router: every request whose path the configuration matches. Never
    // fails; every problem is an answer. Callable from any thread that runs an event loop, where the task ends.
    QCoro::Task<HTTPResponse> handle(HTTPRequest request);
    // True for a small Get-Printer-Attributes, which handle answers at once on the caller's thread from the
    // published snapshots: it may run on the server's own thread.
    static bool isQuick(const HTTPRequest& request);

    // The TXT items under which the queue is advertised, in order.
    static std::vector<std::pair<std::string, std::string>> bonjourTXT(const Configuration& configuration,
                                                                       const std::string& adminURL);

    // IPP value helpers, shared by the answers.
    static std::vector<IPPValue> keywords(const std::vector<std::string>& words);
    static IPPValue mediaSize(std::int32_t width, std::int32_t height);
    static IPPValue mediaCol(std::int32_t width, std::int32_t height);
    // The 11-byte RFC 2579 DateAndTime of a date, in UTC.
    static IPPValue dateTime(Date date);
    // The MIME type's format when it is exactly one of the five; none otherwise.
    static std::optional<DocumentFormat> documentFormat(std::string_view mimeType);

    // Read on the executor only (tests drive the queue on their own thread).
    const std::vector<Job>& jobs() const { return jobs_; }
    std::size_t waitingBytes() const { return waitingBytes_; }
    bool isPrinting() const { return chainRunning_; }

private:
    IPPPrinter(Configuration configuration, std::shared_ptr<PrintBackend> backend, IPPPrinterOptions options);
    static void retire(IPPPrinter* printer);

    // Queue facet: the job table, the chain and the time the queue reports.
    std::int32_t queueTime() const;
    Date dateOf(Instant instant) const;
    Job newJob(const IPPMessage& request);
    void add(Job job);
    Job* job(std::int32_t id);
    void start(std::int32_t id);
    void finish(std::int32_t id, Job::State state, std::string reason, std::optional<std::string> message,
                std::int32_t impressions);
    void markDocumentReceived(std::int32_t id);
    // Publishes what the printer attributes show of the job table, after every change of a job's state.
    void jobsChanged();
    // Puts the job's document in the chain, in the place its decoding will take among the long work.
    void enqueue(std::int32_t id, std::string data, std::optional<DocumentFormat> format, LongWork::Place place);
    QCoro::Task<> runChain();
    void watchForDocument(std::int32_t id, std::string client);
    // Unfinished jobs that have their document.
    int unfinishedJobs() const;
    HTTPResponse iconOrText(const std::string& path) const;
    // The IPP request in an HTTP request, or the answer to one that holds none: a plain request or a bad post.
    // Takes the request's body.
    std::variant<HTTPResponse, IPPMessage> readRequest(HTTPRequest& request) const;

    // Operations facet.
    // The answer of every request but a Get-Printer-Attributes that passes the checks, for which it is none.
    // `client`: the address the request came from.
    std::optional<IPPMessage> respondAtOnce(const IPPMessage& request, const std::string& host,
                                            const std::string& client);
    // The checks every request passes first: its version, its request ID, its leading operation attributes.
    static std::optional<IPPMessage> checkRequest(const IPPMessage& request);
    static IPPMessage answer(const IPPMessage& request, std::uint16_t status, std::optional<std::string> message,
                             std::vector<IPPGroup> groups = {});
    static std::optional<IPPMessage> checkOperationAttributes(const IPPMessage& request);
    static std::optional<IPPMessage> checkDocument(const IPPMessage& request);
    static std::optional<DocumentFormat> requestedFormat(const IPPMessage& request);
    static std::optional<std::int32_t> requestedJobID(const IPPMessage& request);
    static std::set<std::string> requestedAttributes(const IPPMessage& request, std::set<std::string> defaults);
    std::optional<IPPMessage> checkRoom(const IPPMessage& request, bool newJob, std::size_t documentBytes) const;
    std::optional<IPPMessage> checkRoomToWait(const IPPMessage& request, const std::string& client) const;
    static IPPMessage busy(const IPPMessage& request);
    IPPMessage printJob(const IPPMessage& request, const std::string& host, const std::string& client);
    IPPMessage createJob(const IPPMessage& request, const std::string& host, const std::string& client);
    IPPMessage sendDocument(const IPPMessage& request, const std::string& host, const std::string& client);
    IPPMessage cancelJob(const IPPMessage& request);
    IPPMessage getJobAttributes(const IPPMessage& request, const std::string& host);
    IPPMessage getJobs(const IPPMessage& request, const std::string& host);
    IPPMessage cancelMyJobs(const IPPMessage& request);
    IPPMessage jobGroupAnswer(const IPPMessage& request, const Job& job, const std::string& host);
    std::vector<IPPAttribute> jobAttributes(const Job& job, const std::string& host) const;
    std::vector<IPPAttribute> filteredJobAttributes(const Job& job, const std::string& host,
                                                    const std::set<std::string>& names) const;

    // Attributes facet.
    // What the printer attributes show of the job table, published by the executor.
    struct JobsShown {
        bool idle = true;
        int queued = 0;
        Instant stateChanged{};
        bool operator==(const JobsShown&) const = default;
    };
    // What the printer attributes show of the backend's report and of the job table; everything else in them is
    // fixed for the life of the queue, but for the host they are asked through and the up-time.
    struct Shown {
        bool idle = true;
        std::string message;
        std::vector<std::string> reasons;
        int supplyLevel = -3;
        int queued = 0;
        Instant stateChanged{};
        bool operator==(const Shown&) const = default;
    };
    static Shown shown(const PrinterReport& report, const JobsShown& jobs);
    std::vector<IPPAttribute> description(const std::string& host, const Shown& shown) const;
    // The encoded answer to a Get-Printer-Attributes that passed the checks, from the backend's report and the
    // job table as last published. On any thread.
    std::string printerAttributes(const IPPMessage& request, const std::string& host);

    // Job processing facet.
    QCoro::Task<> process(std::int32_t id, std::string data, std::optional<DocumentFormat> format,
                          LongWork::Place place);

    struct Waiting {
        std::int32_t id;
        std::string data;
        std::optional<DocumentFormat> format;
        LongWork::Place place;
    };

    Configuration configuration_;
    std::shared_ptr<PrintBackend> backend_;
    IPPPrinterOptions options_;
    Clock& clock_;
    // The shared threads, one of which the executor lives on; none when it lives on the creating thread.
    IPPQueueThreads* threads_ = nullptr;
    QObject* executor_ = nullptr;

    // Executor state.
    Instant started_;
    Date startedDate_;
    Instant stateChanged_;
    std::vector<Job> jobs_;
    std::int32_t nextJobID_ = 1;
    // The documents that wait for their turn, taken in turns by the address of the client that sent them, by the
    // count of jobs each address has had.
    AddressTurns<Waiting> chain_;
    bool chainRunning_ = false;
    std::size_t waitingBytes_ = 0;
    // The jobs that wait for their document: each one's time-out and the address of the client that made it.
    struct AwaitingDocument {
        TimerHandle timeOut;
        std::string client;
    };
    std::map<std::int32_t, AwaitingDocument> awaitingDocument_;
    // The job whose document is being decoded, and what stops its decoding.
    std::optional<std::pair<std::int32_t, CancelSource>> decoding_;
    // Fires when the application quits: every decoding stops, so that the process can end at once.
    CancelSource quitting_;

    // Read on any thread.
    Published<JobsShown> jobsShown_;
    // The printer attributes as last encoded for each host they were asked through, each one apart (its name and
    // its bytes), and what they showed: clients poll them, and they are made again only when something they
    // show has changed. Shared snapshots, newest first.
    struct EncodedDescription {
        std::string host;
        Shown shown;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    static constexpr std::size_t keptDescriptions = 8;
    std::mutex descriptionsMutex_;
    std::vector<std::shared_ptr<const EncodedDescription>> descriptions_;
};

} // namespace quillop
