// A small server for load tests: the local print API over a fake printer backend, on loopback (wrk.sh asks it
// for GET /api/status). Prints
// "listening PORT" once it listens; runs until it is terminated.
#include "PrintServer/HTTPServer.h"
#include "PrintServer/PrintAPI.h"
#include "PrintServer/PrintBackend.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillop;

namespace {

// Answers print API requests over HTTP with made-up printer data, so no device is touched. main
// hands a FakeBackend to the API, and the server's request callback passes each request to it.
// Status queries get a freshly built report, and print jobs are dropped and reported as simulated.
class FakeBackend final : public PrintBackend {
public:
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string> printer) override {
        co_return report(printer);
    }
    std::shared_ptr<const PrinterReport> currentReport() override {
        return std::make_shared<const PrinterReport>(report(std::nullopt));
    }
    QCoro::Task<PrintOutcome> print(PrintJob) override { co_return PrintOutcome::simulated; }

private:
    static PrinterReport report(const std::optional<std::string>& printer) {
        PrinterReport report;
        report.connected = true;
        // A requested name is echoed back unchecked: "Lab" yields a connected printer "Lab", no
        // name yields "Desk".
        report.printer = printer.value_or("Desk");
        report.battery = 80;
        report.temperature = 35;
        report.intensity = 60;
        report.paper = true;
        // Copied before the list is filled, so the desk entry carries the readings above but no
        // nested printers.
        PrinterReport desk = report;
        desk.isDefault = true;
        PrinterReport notch;
        notch.connected = true;
        notch.printer = "Notch";
        notch.isDefault = false;
        notch.isVirtual = true;
        report.printers = std::vector<PrinterReport>{desk, notch};
        return report;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // No argument, or one that does not start with a number, gives 0; "8080" gives 8080.
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    const PrintAPI api{std::make_shared<FakeBackend>()};
    HTTPServer server(
        port,
        [](const HTTPServerState& state) {
            if (state.kind == HTTPServerState::Kind::listening) {
                std::printf("listening %d\n", int(state.port));
            } else {
                std::printf("%s\n", state.description().c_str());
                if (state.kind == HTTPServerState::Kind::failed) std::_Exit(1);
            }
            // Piped stdout is block-buffered, so without this flush a waiting script would not see
            // the port while the server runs.
            std::fflush(stdout);
        },
        [api](HTTPRequest request) { return api.handle(std::move(request)); });
    server.start();
    return app.exec();
}
