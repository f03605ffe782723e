#include "Quillop/AppModel.h"

namespace quillop {

// The IPP printer queues plug in here: each AirPrint queue is served by one queue object over an
// AppPrintBackend for its printer, and advertised with the queue's TXT items. Until they exist no queue is
// served, and so none is advertised.
std::optional<ServedQueue> AppModel::serveQueue(const AirPrinter&) {
    return std::nullopt;
}

BonjourAdvertiser::TXTItems AppModel::queueTXT(const AirPrinter&, const std::string&) const {
    return {};
}

} // namespace quillop
