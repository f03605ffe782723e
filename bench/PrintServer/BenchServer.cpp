// A small server for load tests: GET /api/status answered from a fake printer backend, on loopback. Prints
// "listening PORT" once it listens; runs until it is terminated.
#include "PrintServer/HTTPServer.h"
#include "PrintServer/PrintBackend.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillop;

namespace {

class FakeBackend final : public PrintBackend {
public:
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string> printer) override {
        PrinterReport report;
        report.connected = true;
        report.printer = printer.value_or("Desk");
        report.battery = 80;
        report.temperature = 35;
        report.intensity = 60;
        report.paper = true;
        PrinterReport desk = report;
        desk.isDefault = true;
        PrinterReport notch;
        notch.connected = true;
        notch.printer = "Notch";
        notch.isDefault = false;
        notch.isVirtual = true;
        report.printers = std::vector<PrinterReport>{desk, notch};
        co_return report;
    }
    QCoro::Task<PrintOutcome> print(PrintJob) override { co_return PrintOutcome::simulated; }
};

QCoro::Task<HTTPResponse> route(std::shared_ptr<PrintBackend> backend, HTTPRequest request) {
    if (request.method != "GET" || request.path != "/api/status") co_return HTTPResponse::error(404, "Nothing here.");
    std::optional<PrinterReport> report = co_await backend->status(std::nullopt);
    co_return HTTPResponse::json(report->toJSON());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    auto backend = std::make_shared<FakeBackend>();
    HTTPServer server(
        port,
        [](const HTTPServerState& state) {
            if (state.kind == HTTPServerState::Kind::listening) {
                std::printf("listening %d\n", int(state.port));
            } else {
                std::printf("%s\n", state.description().c_str());
                if (state.kind == HTTPServerState::Kind::failed) std::_Exit(1);
            }
            std::fflush(stdout);
        },
        [backend](HTTPRequest request) { return route(backend, std::move(request)); });
    server.start();
    return app.exec();
}
