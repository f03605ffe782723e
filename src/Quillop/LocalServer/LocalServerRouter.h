#pragma once

#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/PrintAPI.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// One IPP queue as the server's router sees it: its path, its request handler, and which of its requests are
// quick (HTTPServerOptions::quick).
struct ServedQueue {
    std::string path;
    std::function<QCoro::Task<HTTPResponse>(HTTPRequest)> handle;
    std::function<bool(const HTTPRequest&)> isQuick;

    // The queue's own path and every path below it; "/ipp/print-1234abcd" is not below "/ipp/print".
    bool matches(const std::string& requestPath) const;
};

// Sends each request to the first queue whose path matches, else to the print API, else answers that the API is
// off. Holds only what it was built with, never the application: it runs in the server's request tasks.
struct LocalServerRouter {
    std::vector<ServedQueue> queues;
    std::optional<PrintAPI> api;

    QCoro::Task<HTTPResponse> operator()(HTTPRequest request) const { return route(*this, std::move(request)); }
    // Whether the request's answer, by where it is routed, is quick (HTTPServerOptions::quick).
    bool isQuick(const HTTPRequest& request) const;

private:
    static QCoro::Task<HTTPResponse> route(LocalServerRouter router, HTTPRequest request);
};

} // namespace quillop
