#include "PrintServer/PrintAPI.h"

#include "PrintRendering/DocumentError.h"
#include "PrintRendering/ImageFile.h"
#include "PrintRendering/ImageFileError.h"
#include "PrintRendering/MarkdownDocument.h"
#include "PrintRendering/MarkdownLayout.h"
#include "PrintRendering/PrintFailure.h"
#include "PrintRendering/RowImage.h"
#include "PrintRendering/Tone.h"
#include "PrintServer/HTTPText.h"
#include "PrintServer/LongWork.h"
#include "PrintServer/PrintAPIBadRequest.h"
#include "PrintServer/PrintAPIOptions.h"
#include "PrintServer/PrintTurns.h"

#include <span>
#include <variant>

namespace quillop {

namespace {

constexpr int paperWidth = 384;
const char* const notAnImage = "The body isn't an image. Send PNG (or JPEG, HEIC…) bytes.";
const char* const expectedJSON =
    "Expected JSON {\"markdown\": \"…\", \"size\": \"small|medium|large|xlarge\", \"hideChecked\": false, "
    "\"title\": \"…\"}.";

std::span<const std::uint8_t> bytesOf(const std::string& body) {
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

PrintJob apiJob(const std::string& title, std::vector<Scanline> rows, const PrintAPIOptions& options) {
    return PrintJob{PrintJob::boundedText(title), std::move(rows), PrintSource::api, std::nullopt,
                    options.text("printer")};
}

// Options first, in their order, then the picture: a bad option is reported even with a bad body. The decoding
// stops early once `stopping` fires.
PrintJob imageJob(const HTTPRequest& request, const Cancellation& stopping) {
    const PrintAPIOptions options(request.query);
    const bool dither = options.flag("dither").value_or(false);
    Tone tone;
    tone.method = options.choice("method", allHalftoneMethods,
                                 dither ? HalftoneMethod::floydSteinberg : HalftoneMethod::threshold);
    tone.brightness = options.level("brightness");
    tone.contrast = options.level("contrast");
    tone.ascii = options.asciiArt();
    const ImageAlignment alignment =
        options.choice("align", std::array{ImageAlignment::left, ImageAlignment::center, ImageAlignment::right},
                       ImageAlignment::center);
    const ImageRotation rotation = options.choice(
        "rotate", std::array{ImageRotation::none, ImageRotation::automatic, ImageRotation::right, ImageRotation::left},
        ImageRotation::none);

    // Scaled while it decodes: a picture never takes its own size in memory, whatever its header claims.
    const Raster raster = ImageFile::raster(bytesOf(request.body), paperWidth, alignment, rotation, stopping);
    return apiJob(options.text("title").value_or("Image"), tone.rows(raster), options);
}

PrintJob markdownJob(const HTTPRequest& request) {
    const PrintAPIOptions options(request.query);
    TextSize size = options.choice("size", allTextSizes, TextSize::medium);
    std::optional<bool> hideChecked = options.flag("hideChecked");
    std::optional<std::string> title = options.text("title");

    // The text is read where it lies, never copied: it may be as long as a request.
    std::string_view text = request.body;
    std::string fromJSON;
    const auto contentType = request.headers.find("content-type");
    if (contentType != request.headers.end() && http::lowercased(contentType->second).starts_with("application/json")) {
        auto body = PrintAPI::MarkdownBody::fromJSON(request.body);
        if (!body) throw PrintAPIBadRequest(expectedJSON);
        // What the body says wins over the query.
        fromJSON = std::move(body->markdown);
        text = fromJSON;
        size = body->size.value_or(size);
        if (body->hideChecked) hideChecked = body->hideChecked;
        if (body->title) title = std::move(body->title);
    } else {
        if (!http::isValidUTF8(request.body)) throw PrintAPIBadRequest("The body isn't UTF-8 text.");
    }

    // The layout stops once the print can no longer be valid, so a long text costs no more than a long print.
    const MarkdownLayout layout{size, hideChecked.value_or(false), paperWidth};
    MarkdownLayout::Bounded laid = layout.render(text, PrintJob::maxRows);
    if (!laid.withinLimit) {
        // What validating the whole print would say: empty comes before too long.
        if (!laid.inked) throw PrintFailure(PrintFailure::Kind::nothingToPrint);
        throw PrintFailure::tooLong(laid.rows);
    }
    std::vector<Scanline> rows = laid.raster.rows(128);
    if (!title) title = MarkdownDocument::title(text);
    return apiJob(title.value_or("Markdown"), std::move(rows), options);
}

// Failures while the request is read and rendered, before there is a job: those of the picture, else as in
// delivery (a bad option is a 400, anything else a 500).
HTTPResponse preparationAnswer(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ImageImportError& importError) {
        if (importError.kind() == ImageImportError::Kind::tooTall)
            return HTTPResponse::error(413, "The image would be " + std::to_string(importError.rows()) + " rows tall.");
        if (importError.kind() == ImageImportError::Kind::tooLarge)
            return HTTPResponse::error(400, documentError(importError).message());
        return HTTPResponse::error(400, notAnImage);
    } catch (...) {
        return PrintAPI::errorAnswer(std::current_exception());
    }
}

// The job, or the answer to a failure, made from the request.
std::variant<PrintJob, HTTPResponse> preparedJob(const HTTPRequest& request, bool markdown,
                                                 const Cancellation& stopping) {
    try {
        return markdown ? markdownJob(request) : imageJob(request, stopping);
    } catch (...) {
        return preparationAnswer(std::current_exception());
    }
}

// What a print is told when its address has its share of waiting work, or when the server ends it as it waits:
// to come back once some of that work is done. It carries what every answer of the API carries.
HTTPResponse comeBackLater() {
    HTTPResponse busy = HTTPResponse::busy(LongWork::retryAfterSeconds);
    busy.headers.insert_or_assign("Access-Control-Allow-Origin", "*");
    return busy;
}

} // namespace

QCoro::Task<HTTPResponse> PrintAPI::print(PrintAPI api, HTTPRequest request, bool markdown) {
    // Rendering the text or decoding the picture is long work: it runs apart, so that the quick requests are
    // answered meanwhile, in its turn among the client addresses, and comes back to this thread with the job or
    // the answer to a failure. An address with its share of long work waiting is asked to come back later; a
    // request whose client has gone before its turn is dropped, and its answer goes nowhere.
    // While it waits, the server may end it to make room for another client's connection.
    std::optional<LongWork::Place> place = LongWork::shared().reserve(request.peer);
    if (place) request.waitsForTurn(comeBackLater().serialized());
    const Cancellation stopping = LongWork::shared().stopping();
    LongWorkOutcome<std::variant<PrintJob, HTTPResponse>> turn =
        co_await longWork(std::move(place), request.clientGone,
                          [&request, markdown, &stopping]() -> std::variant<PrintJob, HTTPResponse> {
                              // Ended as it waited: its client has had its answer.
                              if (!request.takesTurn()) return comeBackLater();
                              std::variant<PrintJob, HTTPResponse> job = preparedJob(request, markdown, stopping);
                              // The body is read: the server may take its memory back while the job prints, which can
                              // take a minute.
                              request.releaseBody();
                              return job;
                          });
    if (std::holds_alternative<LongWork::Skipped>(turn)) co_return comeBackLater();
    auto prepared = std::get<std::variant<PrintJob, HTTPResponse>>(std::move(turn));
    if (auto* refused = std::get_if<HTTPResponse>(&prepared)) co_return std::move(*refused);
    HTTPResponse response =
        co_await deliver(std::move(api), std::get<PrintJob>(std::move(prepared)), std::move(request));
    co_return response;
}

QCoro::Task<HTTPResponse> PrintAPI::deliver(PrintAPI api, PrintJob job, HTTPRequest request) {
    std::exception_ptr failure;
    try {
        job.validate();
        if (PrintAPIOptions(request.query).flag("dryRun").value_or(false)) {
            // The picture of what would print; nothing is printed or recorded.
            auto png = RowImage::png(job.rows);
            if (!png) co_return HTTPResponse::error(500, "Couldn't draw the preview.");
            HTTPResponse response;
            response.contentType = "image/png";
            response.body.assign(png->begin(), png->end());
            co_return response;
        }
        // The print waits for its printer's turn (in simulation, for the history's), as the others do that came
        // before it; meanwhile the server may end it too.
        request.waitsForTurn(comeBackLater().serialized());
        std::optional<PrintTurns::Turn> printerTurn = co_await printTurn(
            PrintTurns::shared(), PrintTurns::printerKey(job.printer), request.peer, request.clientGone);
        if (!printerTurn || !request.takesTurn()) co_return comeBackLater();
        const PrintOutcome outcome = co_await api.backend->print(job);
        Printed printed{outcome == PrintOutcome::printed, outcome == PrintOutcome::simulated, int(job.rows.size()),
                        job.millimeters()};
        co_return HTTPResponse::json(printed.toJSON());
    } catch (...) {
        failure = std::current_exception();
    }
    co_return errorAnswer(failure);
}

} // namespace quillop
