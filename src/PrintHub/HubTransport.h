#pragma once

#include "PrintHub/HubRequest.h"

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace quillop {

// What carries the hub's requests. send() gives the answer, whatever its status, after following the
// redirects that the hub's rules allow; it fails with a HubError, or with a HubTransportFailure (or any
// other exception) whose text says why there is no answer. Called on any thread that runs an event loop; the
// task ends on that same thread.
class HubTransport {
public:
    virtual ~HubTransport() = default;
    virtual QCoro::Task<HubResponse> send(HubRequest request) = 0;
};

// A failure of the network machinery: no network, a time-out, TLS, a cancelled request.
class HubTransportFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quillop
