/*
 * Words each kind of hub failure for the user.
 */
#include "PrintHub/HubError.h"

namespace quillop {

HubError::HubError(Kind kind, int status, std::string text) : kind_(kind), status_(status), text_(std::move(text)) {
    // Built once the other members are set, and kept because what() returns a pointer into it,
    // which must last as long as the error.
    what_ = message();
}

std::string HubError::message() const {
    switch (kind_) {
    case Kind::refused:
        return text_;
    case Kind::unreachable:
        return "Couldn't reach the hub: " + text_;
    case Kind::unlinked:
        return "This Mac isn't linked to the hub any more.";
    case Kind::gone:
        return "That print is gone.";
    case Kind::linkExpired:
        return "That link has been used or has expired. Type /print link in Slack for a new one.";
    }
    return text_;
}

} // namespace quillop
