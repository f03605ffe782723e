/*
 * Wires the model to its parts and brings them up. start() hands the printers, the screen paper
 * and the pins their callbacks first, then restores the pins and starts the printers, the server
 * and the hub, in that order. The callbacks may outlive the model, so they hold it by QPointer and
 * test it before use.
 */
#include "Quillop/Model/AppModel.h"

#include "PrintServer/ServerThreads.h"
#include "PrinterProtocol/UUIDText.h"
#include "Runtime/Contract.h"

#include <QPointer>

namespace quillop {

namespace {

QCoro::Task<> showOnPaper(QPointer<AppModel> model, PrintJob job) {
    if (!model) co_return;
    co_await model->screenPaper().show(std::move(job));
}

} // namespace

PaperActions AppModel::paperActions() {
    QPointer<AppModel> self(this);
    PaperActions actions;
    actions.printers = [self] {
        std::vector<std::pair<std::string, std::string>> list;
        if (!self) return list;
        // Goes by the printers kept, not by those connected now, and offers only the Bluetooth
        // ones.
        for (const auto& kept : self->printers().kept().printers())
            if (kept.kind == KeptPrinters::Kind::bluetooth) list.emplace_back(uuidText(kept.id), kept.name);
        return list;
    };
    // The paper's print: the job again, from the application, on the printer given.
    actions.print = [self](PrintJob job, std::string printer) {
        if (!self) return;
        job.source = PrintSource::menu;
        job.printer = std::move(printer);
        // Not awaited: printReported() lets no failure out, and the status line tells how the
        // print went.
        self->printReported(std::move(job));
    };
    actions.showHistory = [self] {
        if (!self) return;
        self->setTab(Tab::history);
        self->openWindow();
    };
    return actions;
}

bool AppModel::pinPrint(PrintJob job, Date date, std::optional<ScreenPoint> anchor, std::optional<Screen> screen) {
    // Copied first, as the job has been moved away by the time the message needs its title.
    const std::string title = job.title;
    if (pins_->pin(std::move(job), date, anchor, std::move(screen))) return true;
    setMessage(Message{"Couldn't pin “" + title + "”.", true});
    return false;
}

void AppModel::start() {
    QUILLOP_REQUIRE(!started_, "the model starts once");
    started_ = true;
    QPointer<AppModel> self(this);

    printers_->onReady = [self](AppPrinter&) {
        if (self) self->nudgeHub();
    };
    printers_->onNewPrinter = [self](AppPrinter& printer) {
        if (!self) return;
        // The callback only lends a reference, while the slip's coroutine waits on the print and
        // must share ownership, so the connection is fetched by id.
        self->printPrinterSlip(self->printers().connection(printer.id()));
    };
    printers_->onChange = [self] {
        if (!self) return;
        self->nudgeHub();
        // The server is made again only when the list of AirPrint printers differs; any other
        // change just nudges the hub.
        if (self->buildAirPrinters() != self->airPrinters_) self->restartServer();
    };
    printers_->onStatus = [self](AppPrinter& printer) {
        if (self) self->reportPrinterStatus(printer);
    };
    printers_->showOnScreen = [self](PrintJob job) { return showOnPaper(self, std::move(job)); };
    screenPaper_->actions = paperActions();
    screenPaper_->onPin = [self](PrintJob job, Date date, std::optional<ScreenPoint> anchor,
                                 std::optional<Screen> screen) {
        return self && self->pinPrint(std::move(job), date, anchor, std::move(screen));
    };
    pins_->actions = paperActions();
    pinToDesktop = [self](PrintJob job, Date date) {
        if (self) self->pinPrint(std::move(job), date, std::nullopt, std::nullopt);
    };
    // Comes after the pins' actions are set, so that no pin is restored without them.
    pins_->restore();

    // Comes after the callbacks are in place, so a printer that turns ready during this call is
    // already heard.
    printers_->start();
    // The threads that serve the port, made now while descriptors are to be had: a server turned on later or made
    // again never makes one.
    ServerThreads::startAll();
    restartServer();
    // The hub: its nudges, the notifications' answers, the wake observer and the agent.
    startHubWiring();
}

} // namespace quillop
