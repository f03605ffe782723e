#include "Quillop/Model/AppModel.h"

#include "PrintServer/IPPPrinter.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppPrintBackend.h"

namespace quillop {

namespace {

IPPPrinter::Configuration configurationOf(const AirPrinter& queue) {
    return IPPPrinter::Configuration{queue.name, std::string(AirPrinter::makeAndModel), queue.uuid, queue.path};
}

} // namespace

// Each AirPrint queue is one IPP printer over a backend for its kept printer (the base queue: the default
// printer). The router holds the queue; requests and jobs under way keep it alive after a restart.
std::optional<ServedQueue> AppModel::serveQueue(const AirPrinter& queue) {
    std::optional<std::string> printer;
    if (queue.printer) printer = uuidText(*queue.printer);
    auto served = IPPPrinter::create(configurationOf(queue), std::make_shared<AppPrintBackend>(this, printer));
    return ServedQueue{queue.path, [served](HTTPRequest request) { return served->handle(std::move(request)); },
                       &IPPPrinter::isQuick};
}

BonjourAdvertiser::TXTItems AppModel::queueTXT(const AirPrinter& queue, const std::string& adminURL) const {
    return IPPPrinter::bonjourTXT(configurationOf(queue), adminURL);
}

} // namespace quillop
