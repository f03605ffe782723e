// The print server as the application serves it, without the windows: the local print API and an IPP queue on
// the port of the application's settings file, over a backend that keeps every print in a history on the main
// thread, as a simulated print is kept. The load test drives it where building the whole application costs too
// much (under the sanitizers). Prints "listening PORT" once it listens; stops cleanly on SIGTERM or SIGINT.
#include "PrintHistory/PrintHistory.h"
#include "PrintServer/HTTPServer.h"
#include "PrintServer/IPPPrinter.h"
#include "PrintServer/PrintAPI.h"
#include "PrintServer/PrintBackend.h"
#include "Runtime/CallOn.h"
#include "Runtime/RealClock.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace quillop;

namespace {

PrinterReport deskReport() {
    PrinterReport report;
    report.connected = true;
    report.printer = "Desk";
    report.isDefault = true;
    report.battery = 80;
    report.temperature = 35;
    report.intensity = 60;
    report.paper = true;
    report.printers = std::vector<PrinterReport>{report};
    return report;
}

class HistoryBackend final : public PrintBackend {
public:
    explicit HistoryBackend(PrintHistory& history)
        : history_(history), report_(std::make_shared<const PrinterReport>(deskReport())) {}

    // Read on the main thread, where the application keeps its printers. (The tasks are named before they are
    // awaited: g++ 12 frees a lambda's captures twice when the lambda is a temporary of a co_await.)
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string>) override {
        auto read = [published = report_] { return std::optional<PrinterReport>(*published); };
        auto reading = callOnMainThread(std::move(read));
        std::optional<PrinterReport> report = co_await reading;
        co_return report;
    }

    std::shared_ptr<const PrinterReport> currentReport() override { return report_; }

    QCoro::Task<PrintOutcome> print(PrintJob job) override {
        auto keep = [history = &history_, job = std::move(job)]() mutable {
            return history->print(std::move(job), std::nullopt, true, HistoryEntry::Outcome::printed(),
                                  []() -> QCoro::Task<void> { co_return; });
        };
        auto keeping = callOnMainThread(std::move(keep));
        PrintHistory::Printed printed = co_await keeping;
        co_return printed.outcome;
    }

private:
    PrintHistory& history_;
    const std::shared_ptr<const PrinterReport> report_;
};

// The server's routes as the application has them: the queue's own path and below it, else the print API.
struct Router {
    std::shared_ptr<IPPPrinter> queue;
    PrintAPI api;

    QCoro::Task<HTTPResponse> operator()(HTTPRequest request) const {
        if (queue->configuration().matches(request.path)) return queue->handle(std::move(request));
        return api.handle(std::move(request));
    }
    // Which requests the server answers where it reads them.
    bool isQuick(const HTTPRequest& request) const {
        if (queue->configuration().matches(request.path)) return IPPPrinter::isQuick(request);
        return PrintAPI::isQuick(request);
    }
};

sigset_t terminationSignals() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    return mask;
}

} // namespace

int main(int argc, char** argv) {
    // Blocked before any thread starts, so that every thread inherits the mask and the terminations arrive only
    // through the descriptor, on the main thread.
    const sigset_t mask = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    QCoreApplication app(argc, argv);
    const int terminations = signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    if (terminations < 0) return 2;
    QSocketNotifier termination(terminations, QSocketNotifier::Read);
    QObject::connect(&termination, &QSocketNotifier::activated, &app, [terminations] {
        signalfd_siginfo info{};
        while (read(terminations, &info, sizeof info) == ssize_t(sizeof info)) QCoreApplication::quit();
    });

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const int port = QSettings(config + "/Quillop/Quillop.conf", QSettings::IniFormat).value("serverPort").toInt();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    PrintHistory history(data + "/Quillop/History", RealClock::shared());
    auto backend = std::make_shared<HistoryBackend>(history);
    const Router router{IPPPrinter::create({"Quillop", "Quillop Load", QUuid::createUuid()}, backend),
                        PrintAPI{backend}};

    int status = 0;
    HTTPServerOptions options;
    options.quick = [router](const HTTPRequest& request) { return router.isQuick(request); };
    auto server = std::make_unique<HTTPServer>(
        port,
        [&status](const HTTPServerState& state) {
            if (state.kind == HTTPServerState::Kind::listening) {
                std::printf("listening %d\n", int(state.port));
            } else {
                std::printf("%s\n", state.description().c_str());
                if (state.kind == HTTPServerState::Kind::failed) {
                    status = 1;
                    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit);
                }
            }
            std::fflush(stdout);
        },
        router, options);
    server->start();
    app.exec();

    // The server lets go of its connections before the history and the queue go.
    bool closed = false;
    server->stop([&closed] { QMetaObject::invokeMethod(QCoreApplication::instance(), [&closed] { closed = true; }); });
    while (!closed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    server.reset();
    close(terminations);
    return status;
}
