/*
 * Matches requests to queues by path; isQuick and route walk the queues in the same order, so both
 * judge a request by the same queue.
 */
#include "Quillop/LocalServer/LocalServerRouter.h"

namespace quillop {

bool ServedQueue::matches(const std::string& requestPath) const {
    return requestPath == path || requestPath.starts_with(path + "/");
}

bool LocalServerRouter::isQuick(const HTTPRequest& request) const {
    for (const auto& queue : queues)
        if (queue.matches(request.path)) return queue.isQuick && queue.isQuick(request);
    return !api || PrintAPI::isQuick(request);
}

// Both parameters are taken by value: the coroutine keeps its own copies while suspended, whatever
// becomes of the caller's.
QCoro::Task<HTTPResponse> LocalServerRouter::route(LocalServerRouter router, HTTPRequest request) {
    for (const auto& queue : router.queues) {
        if (!queue.matches(request.path)) continue;
        HTTPResponse answer = co_await queue.handle(std::move(request));
        co_return answer;
    }
    if (!router.api) co_return PrintAPI::offResponse();
    HTTPResponse answer = co_await router.api->handle(std::move(request));
    co_return answer;
}

} // namespace quillop
