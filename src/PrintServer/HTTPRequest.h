#pragma once

#include "PrintServer/HTTPRequestTurn.h"
#include "Runtime/Cancellation.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace quillop {

struct HTTPRequest;

// More bytes are needed. `expectsContinue` is set once the header block is complete and asks for
// "100-continue", so that the server can tell the client to go on with its body.
struct HTTPParseIncomplete {
    bool expectsContinue = false;
    bool operator==(const HTTPParseIncomplete&) const = default;
};

// The bytes can never become a request; `reason` is the text the client is answered with.
struct HTTPParseInvalid {
    std::string reason;
    bool operator==(const HTTPParseInvalid&) const = default;
};

// What the bytes received so far on a connection amount to.
using HTTPParseResult = std::variant<HTTPParseIncomplete, HTTPRequest, HTTPParseInvalid>;

// The word to the server that read a request that its body is no longer needed: shared by the request's copies,
// said from any thread, and heard once.
class HTTPBodyRelease {
public:
    explicit HTTPBodyRelease(std::function<void()> giveBack) : giveBack_(std::move(giveBack)) {}
    // Runs the server's word the first time; later calls do nothing.
    void giveBack();
    // Nothing is told from now on: the server has taken the body back itself.
    void forget();

private:
    std::mutex mutex_;
    std::function<void()> giveBack_;
};

// One HTTP request as the server hands it on. Texts are UTF-8; `body` holds raw bytes.
struct HTTPRequest {
    // The most header bytes we wait for while the blank line that ends them is missing.
    static constexpr std::size_t maxHeaderBlock = 16'384;

    // The first word of the request line, exactly as sent.
    std::string method;
    // The path of the request target, percent-decoded.
    std::string path;
    // The query items, percent-decoded, "+" read as a space; the last item of a name wins.
    std::map<std::string, std::string> query;
    // Lower-case names, trimmed values; the last header of a name wins.
    std::map<std::string, std::string> headers;
    // After chunked decoding where the request was chunked.
    std::string body;
    // The address of the client that sent the request, as the server saw it ("192.0.2.7", "2001:db8::1"); empty
    // for a request that did not come from a connection.
    std::string peer;
    // Cancelled once the client has gone (hung up or reset) before its answer was sent, so that work for it that
    // has not started can be dropped. Never cancelled for a request that did not come from a connection.
    Cancellation clientGone;
    // Set by the server that read the request; see releaseBody.
    std::shared_ptr<HTTPBodyRelease> bodyRelease;
    // Set by the server that read the request; see waitsForTurn.
    std::shared_ptr<HTTPRequestTurn> turn;

    // Frees the body at once, and gives its memory back to the server that read it, which otherwise counts the
    // body against its bound on the bodies held at once until the handler has ended: for a handler that goes on
    // long after it has read its body. Any thread; the server hears it once, from this request or a copy of it,
    // and not after the handler has ended.
    void releaseBody();

    // Tells the server that read the request that its handler now waits for its turn (at the long work, the history
    // or the printer) and has not started its work: until takesTurn, the server may end the request to make room
    // for another client's connection, answering it `busy` and cancelling clientGone, so that whatever waits for
    // it is dropped. Any thread.
    void waitsForTurn(const std::string& busy) const;
    // Its work starts now: false when the server has ended the request first, and then the work must not start.
    bool takesTurn() const;

    // Parses every byte a client has sent on a connection so far (offset 0 is its first byte). Keeps no state;
    // HTTPRequestParser gives the same answers while reading each byte only once.
    static HTTPParseResult parse(std::string_view bytes);

    // What the client sent; whether it is still there is no part of the request's value.
    bool operator==(const HTTPRequest& other) const {
        return method == other.method && path == other.path && query == other.query && headers == other.headers &&
               body == other.body && peer == other.peer;
    }
};

} // namespace quillop
