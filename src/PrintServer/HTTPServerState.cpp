/*
 * Turns a server state into one line of text, adding the port only while listening and the reason
 * only after a failure.
 */
#include "PrintServer/HTTPServerState.h"

namespace quillop {

std::string HTTPServerState::description() const {
    switch (kind) {
    case Kind::starting:
        return "starting";
    case Kind::listening:
        return "listening on " + std::to_string(port);
    case Kind::failed:
        return "failed: " + text;
    case Kind::stopped:
        return "stopped";
    }
    return {};
}

} // namespace quillop
