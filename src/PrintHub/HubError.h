#pragma once

#include <exception>
#include <string>

namespace quillop {

// Why a hub request failed. Its user text comes only from message().
class HubError : public std::exception {
public:
    enum class Kind { refused, unreachable, unlinked, gone, linkExpired };

    // The hub answered with a status that has no case of its own; the message is the hub's text or one made
    // from the status.
    static HubError refused(int status, std::string message) {
        return HubError(Kind::refused, status, std::move(message));
    }
    // No usable answer; the text says why.
    static HubError unreachable(std::string text) { return HubError(Kind::unreachable, 0, std::move(text)); }
    // 401: the hub no longer knows this Mac.
    static HubError unlinked() { return HubError(Kind::unlinked, 0, {}); }
    // 409: the print is gone.
    static HubError gone() { return HubError(Kind::gone, 0, {}); }
    // 410 on linking: the link was used or has expired.
    static HubError linkExpired() { return HubError(Kind::linkExpired, 0, {}); }

    Kind kind() const { return kind_; }
    int status() const { return status_; }
    // The refusal's message or the reason it was unreachable.
    const std::string& text() const { return text_; }

    std::string message() const;
    const char* what() const noexcept override { return what_.c_str(); }

    bool operator==(const HubError& other) const {
        return kind_ == other.kind_ && status_ == other.status_ && text_ == other.text_;
    }

private:
    HubError(Kind kind, int status, std::string text);
    Kind kind_;
    int status_;
    std::string text_;
    std::string what_;
};

} // namespace quillop
