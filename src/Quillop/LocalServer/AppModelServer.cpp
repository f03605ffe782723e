/*
 * Runs the application's local print server: it works out the AirPrint queues, builds a server
 * that routes to them and to the print API, and advertises them over Bonjour. restartServer
 * rebuilds all this from the current settings, while closing and state reports come back as calls
 * queued to the application object. A new server waits until closingServers_ is back at zero, and
 * state reports carry serverGeneration_ so that those of replaced servers are dropped. Advertising
 * begins in onServerState, once the server listens. quit stops the serving unless the application
 * refuses to end.
 */
#include "Quillop/Model/AppModel.h"

#include "PrintServer/HTTPServer.h"
#include "PrintServer/LongWork.h"
#include "PrintServer/PrintAPI.h"
#include "PrintServer/PrintTurns.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/LocalServer/LocalHostName.h"
#include "Quillop/LocalServer/LocalServerRouter.h"
#include "Quillop/Model/AppPrintBackend.h"
#include "Runtime/DescriptorLimit.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace quillop {

namespace {
// The descriptors that the print server's connections leave for the rest of the application: its files (the
// history, the pins, the settings, fonts), the printer link, the hub's link, Bonjour, D-Bus, and the threads'
// event loops.
constexpr std::uint64_t descriptorsKeptAside = 64;
} // namespace

void stopHTTPServer(HTTPServer& server, std::function<void()> closed) {
    server.stop(std::move(closed));
}

std::vector<AirPrinter> AppModel::buildAirPrinters() {
    std::optional<QUuid> base = parsed(settings_.text("printerUUID"), uuidFromText);
    if (!base) {
        // Made once and stored, because the UUIDs of the printers' queues are derived from it and
        // would change with it.
        base = QUuid::createUuid();
        settings_.setText("printerUUID", uuidText(*base));
    }
    const AirPrinter baseQueue{airPrintName_, *base, std::string(AirPrinter::basePath), std::nullopt, true};

    std::vector<KeptPrinters::Printer> kept = printers_->kept().printers();
    // With fewer than two kept printers the base queue serves alone. Two printers give three
    // queues: one for each, then the base queue, which is served but not advertised.
    if (kept.size() < 2) return {baseQueue};

    // Sorted by identifier text, so the order of the queues does not depend on the order in which
    // the printers are kept.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return uuidText(a.id) < uuidText(b.id); });
    std::vector<AirPrinter> queues;
    for (const auto& printer : kept) {
        const QString shortPath = QString::fromStdString(uuidText(printer.id)).left(8).toLower();
        queues.push_back(
            AirPrinter{sanitizeAirPrintName(airPrintName_ + " " + printer.name), airPrinterUUID(*base, printer.id),
                       std::string(AirPrinter::basePath) + "-" + shortPath.toStdString(), printer.id, true});
    }
    AirPrinter last = baseQueue;
    last.advertised = false;
    queues.push_back(std::move(last));
    return queues;
}

std::vector<std::string> AppModel::advertisedAirPrintNames() const {
    std::vector<std::string> names;
    for (const auto& queue : airPrinters_)
        if (queue.advertised) names.push_back(queue.name);
    return names;
}

std::string AppModel::localBaseURL() const {
    return "http://" + localHostAddress() + ":" + std::to_string(serverPort_);
}

void AppModel::stopAdvertising() {
    for (auto& advertiser : advertisers_) advertiser->stop();
    advertisers_.clear();
}

void AppModel::restartServer() {
    if (server_) {
        // The new listener binds the same port: it starts only once the old one has told that it is closed,
        // or the bind fails as "in use".
        ++closingServers_;
        // The closure takes over the old server and deletes it in a later turn of the event loop,
        // not inside the server's own callback. It does so even when the model is gone by then.
        HTTPServer* old = server_.release();
        QPointer<AppModel> self(this);
        stopServer(*old, [self, old] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, old] {
                    delete old;
                    if (self) self->serverClosed();
                },
                Qt::QueuedConnection);
        });
    }
    // From here on, reports still queued from the old server carry a lower number and
    // onServerState ignores them, also when the code below returns without making a new server.
    ++serverGeneration_;
    stopAdvertising();
    setIsAdvertising(false);
    airPrinters_ = buildAirPrinters();

    if (!serverEnabled_ && !airPrintEnabled_) {
        setServerState(HTTPServerState::stopped());
        return;
    }
    if (serverPort_ < 1 || serverPort_ > 65535) {
        setServerState(HTTPServerState::failed("Bad port"));
        return;
    }

    servedPaths_.clear();
    LocalServerRouter router;
    if (serverEnabled_) router.api = PrintAPI{std::make_shared<AppPrintBackend>(this, std::nullopt)};
    if (airPrintEnabled_)
        for (const auto& queue : airPrinters_)
            if (auto served = serveQueue(queue)) {
                // Noted before the move below takes the path away; onServerState advertises no
                // queue whose path is missing here.
                servedPaths_.push_back(served->path);
                router.queues.push_back(std::move(*served));
            }

    QPointer<AppModel> self(this);
    const int generation = serverGeneration_;
    auto onState = [self, generation](const HTTPServerState& state) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, state] {
                if (self) self->onServerState(state, generation);
            },
            Qt::QueuedConnection);
    };
    HTTPServerOptions options;
    // The status, the help, the printer attributes and every refusal are answered where they are read.
    options.quick = [router](const HTTPRequest& request) { return router.isQuick(request); };
    // Never so many connections that the application itself runs out of descriptors.
    options.maxConnections = HTTPServerOptions::maxConnectionsWithin(descriptorLimit(), descriptorsKeptAside);
    server_ = std::make_unique<HTTPServer>(serverPort_, onState, router, options);
    serverWaiting_ = closingServers_ > 0;
    if (!serverWaiting_) server_->start();
}

bool AppModel::quit() {
    QEvent quitting(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quitting);
    // The event was sent, not posted, so the answer is known here; a refusal leaves the server
    // running.
    if (!quitting.isAccepted()) return false;
    stopServing();
    dropPortWork();
    return true;
}

// The queued calls dropped here include the closing and state reports that restartServer has
// queued so far, so a restart under way goes no further on them.
void AppModel::dropPortWork() {
    LongWork::shared().stop();
    PrintTurns::shared().stop();
    // Every hop onto the main thread is a call queued to the application object (callOnMainThread).
    if (QCoreApplication* application = QCoreApplication::instance())
        QCoreApplication::removePostedEvents(application, QEvent::MetaCall);
}

void AppModel::stopServing() {
    if (server_) server_->stop();
    LongWork::shared().stop();
    PrintTurns::shared().stop();
}

void AppModel::serverClosed() {
    if (--closingServers_ > 0 || !serverWaiting_) return;
    serverWaiting_ = false;
    // server_ is empty when a later restart found serving switched off or the port out of range.
    if (server_) server_->start();
}

void AppModel::onServerState(const HTTPServerState& state, int generation) {
    if (generation != serverGeneration_) return;
    setServerState(state);
    stopAdvertising();
    if (state.kind != HTTPServerState::Kind::listening || !airPrintEnabled_) {
        setIsAdvertising(false);
        return;
    }
    const std::string adminURL = "http://" + localHostAddress() + ":" + std::to_string(serverPort_) + "/";
    bool ok = true;
    for (const auto& queue : airPrinters_) {
        if (!queue.advertised || std::find(servedPaths_.begin(), servedPaths_.end(), queue.path) == servedPaths_.end())
            continue;
        auto advertiser = std::make_unique<BonjourAdvertiser>();
        // advertise stands first in the condition, so the failure of one queue does not keep the
        // later ones from being advertised.
        ok = advertiser->advertise(queue.name, state.port, queueTXT(queue, adminURL)) && ok;
        advertisers_.push_back(std::move(advertiser));
    }
    setIsAdvertising(ok);
}

} // namespace quillop
