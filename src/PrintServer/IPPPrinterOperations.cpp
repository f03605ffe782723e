/*
 * Answers the IPP requests sent to a print queue. handle() reads a request and passes it to
 * respondAtOnce() on the queue's executor, which checks the message itself and then calls the
 * handler for its operation code. A check returns a finished refusal, or nullopt to go on, so the
 * checks stand ahead of the first change to the queue's state. Handlers that accept a document
 * record it against a job in jobs_ and give the bytes to enqueue(); the client has its answer
 * before the print is made. The handlers share jobs_, awaitingDocument_, waitingBytes_ and
 * decoding_ with the chain that prints.
 */
#include "PrintServer/IPPPrinter.h"

#include "PrintServer/HTTPText.h"

#include <algorithm>
#include <climits>

namespace quillop {

// Keep this list in step with the switch in respondAtOnce(): each code here has a case there, and
// the array's size has to grow with the list.
const std::array<IPPPrinter::Operation, 11> IPPPrinter::operations{
    Operation::printJob,     Operation::validateJob,      Operation::createJob,       Operation::sendDocument,
    Operation::cancelJob,    Operation::getJobAttributes, Operation::getJobs,         Operation::getPrinterAttributes,
    Operation::cancelMyJobs, Operation::closeJob,         Operation::validateDocument};

namespace {

// Looks in the operation group alone, so an attribute of the same name in the request's job group
// is not picked up.
const IPPAttribute* operationAttribute(const IPPMessage& request, std::string_view name) {
    return request.attribute(name, IPPGroup::Tag::operation);
}

// Gives nullopt both when the attribute is missing and when its value has no string form, so
// callers treat the two alike.
std::optional<std::string> operationText(const IPPMessage& request, std::string_view name) {
    const IPPAttribute* attribute = operationAttribute(request, name);
    return attribute ? attribute->string() : std::nullopt;
}

std::optional<std::int32_t> operationNumber(const IPPMessage& request, std::string_view name) {
    const IPPAttribute* attribute = operationAttribute(request, name);
    return attribute ? attribute->integer() : std::nullopt;
}

// A decimal signed 32-bit number: an optional sign, then digits only.
std::optional<std::int32_t> decimal(std::string_view text) {
    auto number = http::signedInteger(text, 10);
    // The range is checked before the cast: 2147483648 gives nullopt here instead of wrapping
    // round to a negative job ID.
    if (!number || *number < INT32_MIN || *number > INT32_MAX) return std::nullopt;
    return std::int32_t(*number);
}

} // namespace

std::optional<DocumentFormat> IPPPrinter::documentFormat(std::string_view mimeType) {
    return documentFormatFromRaw(mimeType);
}

// Builds every reply, refusals included. It reads nothing but its arguments, which lets handle()
// run checkRequest() on the caller's thread.
IPPMessage IPPPrinter::answer(const IPPMessage& request, std::uint16_t status, std::optional<std::string> message,
                              std::vector<IPPGroup> groups) {
    IPPMessage out;
    // A version of major 1 or 2 is echoed, so a 2.0 request gets a 2.0 answer; a 3.0 request is
    // answered as 1.1, a version the client can be told about.
    const bool known = request.majorVersion == 1 || request.majorVersion == 2;
    out.majorVersion = known ? request.majorVersion : 1;
    out.minorVersion = known ? request.minorVersion : 1;
    out.code = status;
    // The client matches the answer to its request by this ID.
    out.requestID = request.requestID;
    // Charset first and language second, the same order that checkOperationAttributes() demands of
    // requests; status-message and the caller's groups have to follow them.
    IPPGroup operation{IPPGroup::Tag::operation,
                       {{"attributes-charset", {IPPValue::Charset{"utf-8"}}},
                        {"attributes-natural-language", {IPPValue::NaturalLanguage{"en"}}}}};
    if (message) operation.attributes.push_back({"status-message", {IPPValue::Text{std::move(*message)}}});
    out.groups.push_back(std::move(operation));
    for (IPPGroup& group : groups) out.groups.push_back(std::move(group));
    return out;
}

std::optional<IPPMessage> IPPPrinter::checkOperationAttributes(const IPPMessage& request) {
    // The tests run left to right, so the group and its two attributes are known to exist before
    // they are indexed. The code below indexes groups[0] and attributes[0] on the strength of this
    // check.
    const bool ordered = !request.groups.empty() && request.groups[0].tag == IPPGroup::Tag::operation &&
                         request.groups[0].attributes.size() >= 2 &&
                         request.groups[0].attributes[0].name == "attributes-charset" &&
                         request.groups[0].attributes[1].name == "attributes-natural-language";
    if (!ordered)
        return answer(request, IPPStatus::badRequest,
                      "attributes-charset and attributes-natural-language must come first.");
    auto charset = request.groups[0].attributes[0].string();
    // The comparison is made in lower case, so UTF-8 passes as well as utf-8.
    if (!charset || http::lowercased(*charset) != "utf-8")
        return answer(request, IPPStatus::charsetNotSupported, "Only utf-8.");
    // Any printer or job URI will do: a request is served by the queue that received it.
    const IPPGroup& first = request.groups[0];
    if (!first.attribute("printer-uri") && !first.attribute("job-uri"))
        return answer(request, IPPStatus::badRequest, "The request needs a printer-uri.");
    return std::nullopt;
}

// Shared by Print-Job, Send-Document and the two validate operations, so that validation gives the
// same verdict on compression and format as sending the document would. A refused value is
// returned in the unsupported group, which shows the client what to change.
std::optional<IPPMessage> IPPPrinter::checkDocument(const IPPMessage& request) {
    if (auto compression = operationText(request, "compression"); compression && *compression != "none") {
        return answer(request, IPPStatus::compressionNotSupported, "Send documents uncompressed.",
                      {IPPGroup{IPPGroup::Tag::unsupported, {{"compression", {IPPValue::Keyword{*compression}}}}}});
    }
    // A missing or empty format and application/octet-stream all pass, since they leave the format
    // open. Where requestedFormat() then gives nullopt, process() works out the format from the
    // document's bytes.
    if (auto format = operationText(request, "document-format");
        format && !format->empty() && *format != "application/octet-stream" && !documentFormat(*format)) {
        return answer(
            request, IPPStatus::documentFormatNotSupported, *format + " isn't supported.",
            {IPPGroup{IPPGroup::Tag::unsupported, {{"document-format", {IPPValue::MimeMediaType{*format}}}}}});
    }
    return std::nullopt;
}

std::optional<DocumentFormat> IPPPrinter::requestedFormat(const IPPMessage& request) {
    auto format = operationText(request, "document-format");
    return format ? documentFormat(*format) : std::nullopt;
}

// A readable job-id wins over job-uri. A nullopt result leads the callers to answer that there is
// no such job.
std::optional<std::int32_t> IPPPrinter::requestedJobID(const IPPMessage& request) {
    if (auto id = operationNumber(request, "job-id")) return id;
    auto uri = operationText(request, "job-uri");
    if (!uri) return std::nullopt;
    // The last non-empty piece of the path: ipp://host/ipp/print/7 and .../7/ both name job 7.
    std::string_view rest(*uri);
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const std::size_t slash = rest.rfind('/');
    // Without a slash the whole text is tried. A URI that ends in /print, naming the printer and
    // no job, leaves "print", which is not a number and gives nullopt.
    return decimal(slash == std::string_view::npos ? rest : rest.substr(slash + 1));
}

// The defaults stand in only for a missing attribute. One that is present but holds no readable
// names gives an empty set, and filteredJobAttributes() then keeps nothing.
std::set<std::string> IPPPrinter::requestedAttributes(const IPPMessage& request, std::set<std::string> defaults) {
    const IPPAttribute* requested = operationAttribute(request, "requested-attributes");
    if (!requested) return defaults;
    std::set<std::string> names;
    for (const IPPValue& value : requested->values) {
        if (auto name = value.string()) names.insert(*name);
    }
    return names;
}

std::optional<IPPMessage> IPPPrinter::checkRequest(const IPPMessage& request) {
    // The version comes first because the meaning of the remaining fields depends on it; answer()
    // replies to an unknown one as 1.1.
    if (request.majorVersion != 1 && request.majorVersion != 2)
        return answer(request, IPPStatus::versionNotSupported, "Only IPP 1.1 and 2.0.");
    if (request.requestID == 0) return answer(request, IPPStatus::badRequest, "The request ID can't be 0.");
    return checkOperationAttributes(request);
}

// Runs on the executor, where the job table may be read and changed. Nullopt means that the
// operation is not answered here, and handle() calls value() on the result, so a request it sends
// must not end that way.
std::optional<IPPMessage> IPPPrinter::respondAtOnce(const IPPMessage& request, const std::string& host,
                                                    const std::string& client) {
    if (auto failed = checkRequest(request)) return failed;

    // A code outside the enumeration matches no case and falls through to the refusal after the
    // switch.
    switch (Operation(request.code)) {
    case Operation::printJob:
        return printJob(request, host, client);
    case Operation::validateJob:
    case Operation::validateDocument:
        if (auto failed = checkDocument(request)) return failed;
        return answer(request, IPPStatus::ok, std::nullopt);
    case Operation::createJob:
        return createJob(request, host, client);
    case Operation::sendDocument:
        return sendDocument(request, host, client);
    case Operation::cancelJob:
        return cancelJob(request);
    case Operation::getJobAttributes:
        return getJobAttributes(request, host);
    case Operation::getJobs:
        return getJobs(request, host);
    case Operation::getPrinterAttributes:
        // handle() answers this operation itself once checkRequest() has passed. One that fails
        // the check does come here, but is refused by the first statement and never gets to this
        // case.
        return std::nullopt;
    case Operation::cancelMyJobs:
        return cancelMyJobs(request);
    case Operation::closeJob:
        // The job is only looked up: closing it leaves its state and its wait for a document as
        // they were.
        if (auto id = requestedJobID(request); !id || !job(*id))
            return answer(request, IPPStatus::notFound, "No such job.");
        return answer(request, IPPStatus::ok, std::nullopt);
    }
    return answer(request, IPPStatus::operationNotSupported,
                  "Operation " + std::to_string(request.code) + " isn't supported.");
}

// Applies the queue's two limits, on jobs and on bytes. newJob is false for Send-Document, whose
// job is in the table already, and documentBytes is 0 for Create-Job, which the byte limit
// therefore never refuses.
std::optional<IPPMessage> IPPPrinter::checkRoom(const IPPMessage& request, bool newJob,
                                                std::size_t documentBytes) const {
    // Documents wait in memory until the printer takes them: past these limits, clients are asked to come back.
    const bool tooManyJobs = newJob && unfinishedJobs() >= options_.maxUnfinishedJobs;
    // With nothing waiting, a document of any size passes: given a limit of 100 bytes, one of 150
    // is taken when 0 wait and refused when 1 waits. Without that exception it would be turned
    // away however often the client came back. waitingBytes_ still includes the job being
    // processed, as runChain() subtracts its size afterwards.
    const bool tooManyBytes =
        documentBytes > 0 && waitingBytes_ > 0 && waitingBytes_ + documentBytes > options_.maxWaitingBytes;
    if (!tooManyJobs && !tooManyBytes) return std::nullopt;
    return busy(request);
}

std::optional<IPPMessage> IPPPrinter::checkRoomToWait(const IPPMessage& request, const std::string& client) const {
    // Jobs that wait for their document hold nothing but a line in the table, yet a client could make many:
    // they have a small number of their own for each client address, and never take room from Print-Job.
    int all = 0;
    int mine = 0;
    for (const auto& [id, awaiting] : awaitingDocument_) {
        const auto found = std::find_if(jobs_.begin(), jobs_.end(), [id](const Job& j) { return j.id == id; });
        // An entry can outlive its job's wait: cancelJob() leaves it in the map until the time-out
        // removes it. Such entries must not use up the client's allowance.
        if (found == jobs_.end() || found->state != Job::State::pending || found->hasDocument) continue;
        ++all;
        if (awaiting.client == client) ++mine;
    }
    // The counts don't include the job about to be made. With a limit of 4 for each client, the
    // fourth is let in at a count of 3 and the fifth is refused at 4.
    if (all < options_.maxUnfinishedJobs && mine < options_.maxAwaitingDocumentPerClient) return std::nullopt;
    return busy(request);
}

IPPMessage IPPPrinter::busy(const IPPMessage& request) {
    return answer(request, IPPStatus::busy, "The printer is busy. Try again later.");
}

IPPMessage IPPPrinter::jobGroupAnswer(const IPPMessage& request, const Job& job, const std::string& host) {
    return answer(request, IPPStatus::ok, std::nullopt, {IPPGroup{IPPGroup::Tag::job, jobAttributes(job, host)}});
}

IPPMessage IPPPrinter::printJob(const IPPMessage& request, const std::string& host, const std::string& client) {
    if (auto failed = checkDocument(request)) return std::move(*failed);
    if (request.data.empty()) return answer(request, IPPStatus::badRequest, "There's no document.");
    if (auto busy = checkRoom(request, true, request.data.size())) return std::move(*busy);
    // The document's decoding is long work that the client's address shares with its others, in every queue
    // and the API: an address with its share waiting is asked to come back, as when the queue is full.
    std::optional<LongWork::Place> place = LongWork::shared().reserve(client);
    // The variable named busy above ended with its if statement, so this calls the function.
    if (!place) return busy(request);
    Job made = newJob(request);
    // Set before the job enters the table, because unfinishedJobs() counts only jobs that have
    // their document, and sendDocument() uses the flag to refuse a second one.
    made.hasDocument = true;
    // The copy supplies the ID and the answer after the original has been moved into the table.
    const Job answered = made;
    add(std::move(made));
    enqueue(answered.id, request.data, requestedFormat(request), std::move(*place));
    return jobGroupAnswer(request, answered, host);
}

IPPMessage IPPPrinter::createJob(const IPPMessage& request, const std::string& host, const std::string& client) {
    if (auto busy = checkRoom(request, true, 0)) return std::move(*busy);
    // Jobs without a document are not counted by checkRoom(), so they need this limit as well.
    if (auto busy = checkRoomToWait(request, client)) return std::move(*busy);
    Job made = newJob(request);
    const Job answered = made;
    add(std::move(made));
    // Starts the time-out that aborts the job if no document comes, and records the client's
    // address, by which checkRoomToWait() counts.
    watchForDocument(answered.id, client);
    return jobGroupAnswer(request, answered, host);
}

IPPMessage IPPPrinter::sendDocument(const IPPMessage& request, const std::string& host, const std::string& client) {
    if (auto failed = checkDocument(request)) return std::move(*failed);
    auto id = requestedJobID(request);
    Job* found = id ? job(*id) : nullptr;
    if (!found) return answer(request, IPPStatus::notFound, "No such job.");
    if (!operationAttribute(request, "last-document"))
        return answer(request, IPPStatus::badRequest, "Send-Document needs last-document.");
    if (found->state != Job::State::pending || found->hasDocument)
        return answer(request, IPPStatus::notPossible, "That job already has its document.");
    if (request.data.empty()) return answer(request, IPPStatus::badRequest, "There's no document.");
    if (auto busy = checkRoom(request, false, request.data.size())) return std::move(*busy);
    std::optional<LongWork::Place> place = LongWork::shared().reserve(client);
    if (!place) return busy(request);
    // Comes after the last refusal: a client told to come back still has its job waiting, with the
    // time-out running. It comes before enqueue() so that the time-out is called off once the
    // document is accepted.
    markDocumentReceived(*id);
    enqueue(*id, request.data, requestedFormat(request), std::move(*place));
    return jobGroupAnswer(request, *job(*id), host);
}

// Sets the job's fields itself. A job still in the chain stays there until its turn, when
// process() sees that it is no longer pending and returns; finish() later leaves a canceled job
// untouched.
IPPMessage IPPPrinter::cancelJob(const IPPMessage& request) {
    auto id = requestedJobID(request);
    Job* found = id ? job(*id) : nullptr;
    if (!found) return answer(request, IPPStatus::notFound, "No such job.");
    // Canceled counts as finished, so canceling the same job twice gets this refusal the second
    // time.
    if (found->isFinished()) return answer(request, IPPStatus::notPossible, "The job has already finished.");
    // A job at the printer is not stopped there; its processing leaves the canceled job alone. Its decoding,
    // though, stops within a page.
    if (decoding_ && decoding_->first == *id) decoding_->second.cancel();
    found->state = Job::State::canceled;
    found->reasons = {"job-canceled-by-user"};
    found->message.reset();
    found->completed = queueTime();
    found->impressions = 0;
    stateChanged_ = clock_.now();
    jobsChanged();
    return answer(request, IPPStatus::ok, std::nullopt);
}

IPPMessage IPPPrinter::getJobAttributes(const IPPMessage& request, const std::string& host) {
    auto id = requestedJobID(request);
    const Job* found = id ? job(*id) : nullptr;
    if (!found) return answer(request, IPPStatus::notFound, "No such job.");
    const std::set<std::string> names = requestedAttributes(request, {"all"});
    return answer(request, IPPStatus::ok, std::nullopt,
                  {IPPGroup{IPPGroup::Tag::job, filteredJobAttributes(*found, host, names)}});
}

IPPMessage IPPPrinter::getJobs(const IPPMessage& request, const std::string& host) {
    // A missing which-jobs, or any value other than completed, selects the unfinished jobs.
    const bool completed = operationText(request, "which-jobs") == "completed";
    const std::optional<std::int32_t> limit = operationNumber(request, "limit");
    std::optional<std::string> user;
    if (const IPPAttribute* myJobs = operationAttribute(request, "my-jobs");
        myJobs && !myJobs->values.empty() && myJobs->values[0] == IPPValue(IPPValue::Boolean{true})) {
        user = operationText(request, "requesting-user-name");
    }
    // When job-ids is given, the IDs alone decide in place of which-jobs, so finished and
    // unfinished jobs can appear together. An empty set chooses no job, unlike nullopt.
    std::optional<std::set<std::int32_t>> ids;
    if (const IPPAttribute* jobIDs = operationAttribute(request, "job-ids")) {
        ids.emplace();
        for (const IPPValue& value : jobIDs->values) {
            if (auto number = value.integer()) ids->insert(*number);
        }
    }
    const std::set<std::string> names = requestedAttributes(request, {"job-id", "job-uri"});

    std::vector<IPPGroup> groups;
    // A negative limit keeps none, as 0 does.
    const std::size_t keep = limit ? std::size_t(std::max(*limit, 0)) : jobs_.size();
    // Runs from the newest job back, as add() appends. The limit counts jobs kept, not jobs looked
    // at: with jobs 1 to 5, job 4 finished and a limit of 2, the unfinished list is 5 and 3.
    for (auto it = jobs_.rbegin(); it != jobs_.rend() && groups.size() < keep; ++it) {
        const Job& candidate = *it;
        const bool chosen = ids ? ids->count(candidate.id) > 0 : candidate.isFinished() == completed;
        if (!chosen || (user && candidate.user != *user)) continue;
        groups.push_back(IPPGroup{IPPGroup::Tag::job, filteredJobAttributes(candidate, host, names)});
    }
    return answer(request, IPPStatus::ok, std::nullopt, std::move(groups));
}

IPPMessage IPPPrinter::cancelMyJobs(const IPPMessage& request) {
    // The same fallback as in newJob(), so a client that gives no name reaches the jobs made
    // without one.
    const std::string user = operationText(request, "requesting-user-name").value_or("anonymous");
    std::vector<std::int32_t> mine;
    for (const Job& candidate : jobs_) {
        if (candidate.user == user && !candidate.isFinished()) mine.push_back(candidate.id);
    }
    for (std::int32_t id : mine) {
        // Stops the decoding under way, if it belongs to this job; process() then returns without
        // finishing the job itself.
        if (decoding_ && decoding_->first == id) decoding_->second.cancel();
        finish(id, Job::State::canceled, "job-canceled-by-user", std::nullopt, 0);
    }
    return answer(request, IPPStatus::ok, std::nullopt);
}

// The times are queueTime() values, whole seconds that start at 1 when the queue is made.
// job-printer-up-time is read from the same clock, so a client can work out a job's age: created
// at 10 with an up-time of 25 is 15 seconds ago.
std::vector<IPPAttribute> IPPPrinter::jobAttributes(const Job& job, const std::string& host) const {
    auto timeValue = [](std::optional<std::int32_t> time) -> IPPValue {
        if (time) return IPPValue::Integer{*time};
        // A job that has not been processed or completed yet reports no-value for that time,
        // rather than a number that could be taken for a real one.
        return IPPValue::NoValue{};
    };
    std::vector<IPPValue> reasons;
    for (const std::string& reason : job.reasons) reasons.push_back(IPPValue::Keyword{reason});
    // The job's ID has to stay the last piece of job-uri, since requestedJobID() reads it back
    // from there. The host is the one the client used in its own request, so the URI leads back by
    // the same name.
    std::vector<IPPAttribute> attributes{
        {"job-id", {IPPValue::Integer{job.id}}},
        {"job-uri", {IPPValue::URI{"ipp://" + host + configuration_.path + "/" + std::to_string(job.id)}}},
        {"job-printer-uri", {IPPValue::URI{"ipp://" + host + configuration_.path}}},
        {"job-name", {IPPValue::Name{job.name}}},
        {"job-originating-user-name", {IPPValue::Name{job.user}}},
        {"job-state", {IPPValue::Enumeration{std::int32_t(job.state)}}},
        {"job-state-reasons", std::move(reasons)},
        {"job-printer-up-time", {IPPValue::Integer{queueTime()}}},
        {"job-impressions-completed", {IPPValue::Integer{job.impressions}}},
        {"time-at-creation", {IPPValue::Integer{job.created}}},
        {"time-at-processing", {timeValue(job.processed)}},
        {"time-at-completed", {timeValue(job.completed)}},
    };
    if (job.message) attributes.push_back({"job-state-message", {IPPValue::Text{*job.message}}});
    return attributes;
}

std::vector<IPPAttribute> IPPPrinter::filteredJobAttributes(const Job& job, const std::string& host,
                                                            const std::set<std::string>& names) const {
    std::vector<IPPAttribute> attributes = jobAttributes(job, host);
    // Both group names stand for the full list. Otherwise names are matched one by one, and a
    // requested name that the job doesn't have is passed over without an error.
    if (names.count("all") || names.count("job-description")) return attributes;
    std::erase_if(attributes, [&](const IPPAttribute& a) { return !names.count(a.name); });
    return attributes;
}

} // namespace quillop
