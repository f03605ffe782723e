#pragma once

#include "PrintRendering/PrintJob.h"
#include "PrintRendering/TextSize.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/PrintBackend.h"

#include <QJsonObject>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// The local HTTP JSON API through which other programs print: markdown or a picture in the body, options in
// the query; also a help text and the printers' status. It keeps no state between requests: copies share the
// backend, and several requests may be handled at once on any thread.
struct PrintAPI {
    std::shared_ptr<PrintBackend> backend;

    // A markdown print sent as JSON.
    struct MarkdownBody {
        std::string markdown;
        std::optional<TextSize> size;
        std::optional<bool> hideChecked;
        std::optional<std::string> title;

        // None when the bytes are not such an object: not JSON, no "markdown" text, a size that is not exactly
        // one of the four, a member of the wrong type. Other members are ignored.
        static std::optional<MarkdownBody> fromJSON(std::string_view bytes);
    };

    // The answer to a print.
    struct Printed {
        bool printed = false;
        bool simulated = false;
        int rows = 0;
        double millimetres = 0;
        QJsonObject toJSON() const;
    };

    // Answers a request and marks the answer readable by any web page; never fails.
    QCoro::Task<HTTPResponse> handle(HTTPRequest request) const;
    // True for every request but a print: its answer takes no long work on the thread its task starts on, which
    // may be the server's own.
    static bool isQuick(const HTTPRequest& request);
    // What the application answers while the API is turned off; it does not pass through handle.
    static HTTPResponse offResponse();
    // The text that GET / and GET /api answer.
    static const std::string& helpText();
    // The answer for a failure while a job is delivered.
    static HTTPResponse errorAnswer(std::exception_ptr failure);

private:
    // Static with the API by value: the task keeps its own copy of the backend however long the print takes.
    static QCoro::Task<HTTPResponse> handle(PrintAPI api, HTTPRequest request);
    static QCoro::Task<HTTPResponse> route(PrintAPI api, HTTPRequest request);
    static QCoro::Task<HTTPResponse> status(PrintAPI api, HTTPRequest request);
    static QCoro::Task<HTTPResponse> print(PrintAPI api, HTTPRequest request, bool markdown);
    static QCoro::Task<HTTPResponse> deliver(PrintAPI api, PrintJob job, HTTPRequest request);
};

} // namespace quillop
