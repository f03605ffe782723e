/*
 * Routes a parsed HTTP request to its answer, and turns exceptions into HTTP errors. The public
 * handle copies the API into a task of its own, which awaits route and then stamps the
 * cross-origin header on whatever came back. From route a request goes to the help text, to status
 * or to print, or it ends as a 405 or 404. Both status and the print path hand a caught exception
 * to errorAnswer, so the choice of status code for a failure lies in one place.
 */
#include "PrintServer/PrintAPI.h"

#include "PrintRendering/PrintFailure.h"
#include "PrintServer/PrintAPIBadRequest.h"
#include "PrintServer/PrintAPIOptions.h"

#include <exception>

namespace quillop {

namespace {

bool isPrintPath(const std::string& path) {
    return path == "/api/status" || path == "/api/print/image" || path == "/api/print/markdown";
}

HTTPResponse corsPreflight() {
    HTTPResponse response;
    response.status = 204;
    // No Access-Control-Allow-Origin here: handle adds it to this answer as to the others. The max
    // age is in seconds, so a browser may keep this answer for up to a day.
    response.headers = {{"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                        {"Access-Control-Allow-Headers", "Content-Type"},
                        {"Access-Control-Max-Age", "86400"}};
    return response;
}

} // namespace

bool PrintAPI::isQuick(const HTTPRequest& request) {
    return !(request.method == "POST" && (request.path == "/api/print/image" || request.path == "/api/print/markdown"));
}

QCoro::Task<HTTPResponse> PrintAPI::handle(HTTPRequest request) const {
    return handle(*this, std::move(request));
}

QCoro::Task<HTTPResponse> PrintAPI::handle(PrintAPI api, HTTPRequest request) {
    HTTPResponse response = co_await route(std::move(api), std::move(request));
    std::string anyOrigin = "*";
    // Replaces rather than appends, because a busy answer from print already carries this header.
    response.headers.insert_or_assign("Access-Control-Allow-Origin", std::move(anyOrigin));
    co_return response;
}

QCoro::Task<HTTPResponse> PrintAPI::route(PrintAPI api, HTTPRequest request) {
    // These refer into request, so they must not be read once it has been moved. Each branch that
    // moves it returns at once, and markdown is worked out before the move.
    const std::string& method = request.method;
    const std::string& path = request.path;
    if (method == "OPTIONS") co_return corsPreflight();
    if (method == "GET" && (path == "/" || path == "/api")) co_return HTTPResponse::text(helpText());
    if (method == "GET" && path == "/api/status") {
        HTTPResponse response = co_await status(std::move(api), std::move(request));
        co_return response;
    }
    if (!isQuick(request)) {
        const bool markdown = path == "/api/print/markdown";
        HTTPResponse response = co_await print(std::move(api), std::move(request), markdown);
        co_return response;
    }
    // A known endpoint with the wrong method gets 405, for example GET /api/print/image. POST /api
    // gets 404, since the help paths are not in isPrintPath.
    if (isPrintPath(path)) co_return HTTPResponse::error(405, method + " isn't supported on " + path + ".");
    co_return HTTPResponse::error(404, "Nothing at " + path + ". GET / lists the endpoints.");
}

QCoro::Task<HTTPResponse> PrintAPI::status(PrintAPI api, HTTPRequest request) {
    const std::optional<std::string> printer = PrintAPIOptions(request.query).text("printer");
    std::optional<PrinterReport> report;
    std::exception_ptr failure;
    try {
        std::optional<PrinterReport> found = co_await api.backend->status(printer);
        report = std::move(found);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_return errorAnswer(failure);
    // An empty report without an exception means that no printer matched, and it reads the same as
    // an unknownPrinter failure.
    if (!report) co_return HTTPResponse::error(404, PrintFailure::unknownPrinter(printer.value_or("")).message());
    co_return HTTPResponse::json(report->toJSON());
}

HTTPResponse PrintAPI::offResponse() {
    return HTTPResponse::error(404, "Quillop's HTTP API is off. Turn it on in Quillop's Settings › Local HTTP.");
}

// Needs a non-null pointer, as rethrowing a null one is undefined. The handlers run from specific
// to general: PrintAPIBadRequest is a std::exception, so it would become a 500 if that handler
// came first.
HTTPResponse PrintAPI::errorAnswer(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PrintFailure& printFailure) {
        using Kind = PrintFailure::Kind;
        int status = 503;
        switch (printFailure.kind()) {
        case Kind::tooLong:
            status = 413;
            break;
        case Kind::unknownPrinter:
            status = 404;
            break;
        case Kind::nothingToPrint:
            status = 400;
            break;
        case Kind::noCompletion:
            status = 504;
            break;
        case Kind::notConnected:
        case Kind::refused:
        case Kind::lostConnection:
        case Kind::noPaper:
        case Kind::stoppedByPrinter:
        case Kind::lostRows:
            status = 503;
            break;
        }
        return HTTPResponse::error(status, printFailure.message());
    } catch (const PrintAPIBadRequest& badRequest) {
        return HTTPResponse::error(400, badRequest.message());
    } catch (const std::exception& other) {
        return HTTPResponse::error(500, other.what());
    } catch (...) {
        return HTTPResponse::error(500, "The print failed.");
    }
}

QJsonObject PrintAPI::Printed::toJSON() const {
    // These keys are the ones helpText describes to clients, so the two must change together.
    return QJsonObject{{"printed", printed}, {"simulated", simulated}, {"rows", rows}, {"millimetres", millimetres}};
}

} // namespace quillop
