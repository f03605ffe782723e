#include "PrintServer/HTTPServer.h"

#include "PrintServer/HTTPServerQueue.h"

#include <algorithm>

namespace quillop {

int HTTPServerOptions::maxConnectionsWithin(std::uint64_t descriptorLimit, std::uint64_t reserve) {
    const std::uint64_t left = descriptorLimit > reserve ? descriptorLimit - reserve : 1;
    return int(std::clamp<std::uint64_t>(left, 1, defaultMaxConnections));
}

HTTPServer::HTTPServer(int port, StateCallback onStateChange, Handler handler, HTTPServerOptions options)
    : port_(port), queue_(HTTPServerQueue::create(port, std::move(onStateChange), std::move(handler), options)) {}

HTTPServer::~HTTPServer() {
    HTTPServerQueue* queue = queue_.get();
    queue->postAndWait([queue] { queue->closeListener(); });
    // With no connection and no request under way nothing else holds the queue, and none can start now that
    // the listener is closed: end it here. Otherwise the last of them retires it.
    if (queue_.use_count() == 1) queue->tearDown();
    queue_.reset();
}

void HTTPServer::start() {
    std::shared_ptr<HTTPServerQueue> queue = queue_;
    queue_->post([queue] { queue->start(); });
}

void HTTPServer::stop(std::function<void()> whenClosed) {
    std::shared_ptr<HTTPServerQueue> queue = queue_;
    queue_->post([queue, whenClosed = std::move(whenClosed)] { queue->stop(whenClosed); });
}

} // namespace quillop
