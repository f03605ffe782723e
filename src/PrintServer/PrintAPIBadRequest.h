#pragma once

#include <exception>
#include <string>

namespace quillop {

// A request to the local print API that cannot be served as sent: a bad option, an unreadable body. It
// becomes a 400 answer whose "error" member is the message.
class PrintAPIBadRequest : public std::exception {
public:
    explicit PrintAPIBadRequest(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace quillop
