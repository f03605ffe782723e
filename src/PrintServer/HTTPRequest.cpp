#include "PrintServer/HTTPRequest.h"

#include "PrintServer/HTTPRequestParser.h"

namespace quillop {

void HTTPBodyRelease::giveBack() {
    std::function<void()> once;
    {
        std::lock_guard lock(mutex_);
        once.swap(giveBack_);
    }
    if (once) once();
}

void HTTPBodyRelease::forget() {
    // Dropped once the lock is gone: it may hold the last share of the server.
    std::function<void()> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(giveBack_);
}

void HTTPRequest::releaseBody() {
    std::string().swap(body);
    if (bodyRelease) bodyRelease->giveBack();
}

void HTTPRequest::waitsForTurn(const std::string& busy) const {
    if (turn) turn->waiting(busy);
}

bool HTTPRequest::takesTurn() const {
    return !turn || turn->starting();
}

HTTPParseResult HTTPRequest::parse(std::string_view bytes) {
    return HTTPRequestParser().parse(bytes);
}

} // namespace quillop
