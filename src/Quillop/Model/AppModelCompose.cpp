/*
 * Turns the page being edited, or an entry of the history, into a PrintJob and hands it to print()
 * by way of printReported(), which drops the exception once print() has put the failure in the
 * status line. Pinning an entry builds a similar job but gives it to the pinToDesktop callback
 * instead. Edits to imageComposition_ are followed by imageCompositionChanged().
 */
#include "Quillop/Model/AppModel.h"

#include "PrintRendering/MarkdownDocument.h"
#include "PrinterProtocol/UUIDText.h"

namespace quillop {

namespace {

const AppModel::Message missingPicture{"That print's image is missing or unreadable.", true};

} // namespace

QCoro::Task<> AppModel::printReported(PrintJob job) {
    try {
        co_await print(std::move(job));
    } catch (...) {
        // The status line has told the user.
    }
}

std::optional<std::string> AppModel::composePrinter() const {
    // The default printer goes unnamed: the print goes to whichever printer is the default when it prints.
    const auto printer = printerToPrintOn();
    // An unnamed job therefore means either the default printer or none at all, and print() looks
    // up both in the same way.
    if (!printer || printers_->isDefault(*printer)) return std::nullopt;
    return uuidText(printer->id());
}

QCoro::Task<> AppModel::printCurrentPage() {
    // With no printer get() is null, and canPrint() then agrees only while simulating.
    if (!canPrint(printerToPrintOn().get())) co_return;
    // The rows of the text as typed up to now.
    if (tab_ == Tab::text) settleTyping();
    // An empty page, or the history tab, prints nothing and leaves the status line alone.
    if (tab_ == Tab::text && !textRows_.empty())
        co_await printText();
    else if (tab_ == Tab::image && !imageComposition_.rows().empty())
        co_await printImage();
}

QCoro::Task<> AppModel::printText() {
    // Settled here too, so that printText() is right when called without printCurrentPage().
    settleTyping();
    setMessage(std::nullopt);
    PrintJob job{MarkdownDocument::title(*markdown_).value_or("Text"), textRows_, PrintSource::menu, std::nullopt,
                 composePrinter()};
    co_await printReported(std::move(job));
}

QCoro::Task<> AppModel::printImage() {
    setMessage(std::nullopt);
    const auto& picture = imageComposition_.picture();
    PrintJob job{picture ? picture->name : std::string("Image"), imageComposition_.rows(), PrintSource::menu,
                 std::nullopt, composePrinter()};
    co_await printReported(std::move(job));
}

// The printer is the one given, else the one the entry was recorded on, else the default. The
// source becomes menu whatever the entry's was, so a print that first came through the API loses
// the "(API)" in its label.
QCoro::Task<> AppModel::printAgain(HistoryEntry entry, std::shared_ptr<AppPrinter> printer) {
    auto rows = history_->rows(entry);
    if (!rows) {
        setMessage(missingPicture);
        co_return;
    }
    setMessage(std::nullopt);
    if (!printer && entry.printer) printer = printers_->printer(entry.printer->id);
    if (!printer) printer = printers_->defaultPrinter();
    // If even the default is missing the job names no printer, so print() does not report an
    // unknown one.
    PrintJob job{entry.title, std::move(*rows), PrintSource::menu, std::nullopt,
                 printer ? std::optional(uuidText(printer->id())) : std::nullopt};
    co_await printReported(std::move(job));
}

void AppModel::pinEntry(const HistoryEntry& entry) {
    // start() sets this callback; until then a pin does nothing.
    if (!pinToDesktop) return;
    // The status line stays as it is: pinning is no print.
    auto rows = history_->rows(entry);
    if (!rows) {
        setMessage(missingPicture);
        return;
    }
    // Source, sender and date stay the entry's own, unlike in printAgain().
    pinToDesktop(PrintJob{entry.title, std::move(*rows), entry.source, entry.sender, std::nullopt}, entry.date);
}

void AppModel::resetAdjustments() {
    imageComposition_.resetAdjustments();
    emit imageCompositionChanged();
}

void AppModel::removePicture() {
    imageComposition_.removePicture();
    emit imageCompositionChanged();
}

} // namespace quillop
