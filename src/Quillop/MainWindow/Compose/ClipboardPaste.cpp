#include "Quillop/MainWindow/Compose/ClipboardPaste.h"

#include "Quillop/MainWindow/Compose/ClipboardOffer.h"
#include "Quillop/MainWindow/Compose/X11Selection.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/DocumentFile.h"
#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace quillop {

namespace {

using X11Selection::Answer;

// The most bytes of a pasted value read: as much as a picture file taken. A larger picture's first bytes still
// say how large it is, so it is refused for its size, not mistaken for no picture.
constexpr auto keptBytes = std::size_t(DocumentFile::pictureFileLimit);
// The most types of an owner's list kept: far more than any program offers.
constexpr std::size_t keptTypes = 4096 * sizeof(xcb_atom_t);

// The selection's owner, asked over the reading's connection.
class X11Owner final : public ClipboardOffer::Owner {
public:
    explicit X11Owner(X11Selection::ClipboardReading& reading) : reading_(reading) {}

    std::optional<QList<QByteArray>> types(ClipboardOffer::Instant answerBy) override {
        const Answer targets = reading_.ask("TARGETS", answerBy, keptTypes);
        if (targets.kind == Answer::Kind::silent) return std::nullopt;
        return reading_.typeNames(targets.bytes);
    }
    Answer value(const QByteArray& type, ClipboardOffer::Instant answerBy) override {
        return reading_.ask(type, answerBy, keptBytes);
    }

private:
    X11Selection::ClipboardReading& reading_;
};

// What the paste `paste` read, handed to the model.
void paste(AppModel& model, std::uint64_t paste, ClipboardOffer::Read read) {
    if (read.failure) {
        model.pasteFailed(paste, *read.failure);
        return;
    }
    PasteContent content;
    content.file = ClipboardOffer::localFileIn(read.uriList);
    content.picture = std::move(read.picture);
    content.text = read.text.value_or(QString());
    model.takePaste(paste, std::move(content));
}

QByteArray selectionName(QClipboard::Mode mode) {
    return mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
}

QPointer<ClipboardRead> beingRead;

} // namespace

SelectionHolder holderOf(QClipboard::Mode mode) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    xcb_connection_t* x11 = X11WindowState::x11Connection();
    const bool selection = mode == QClipboard::Selection;
    if (x11 == nullptr ||
        (selection ? !clipboard.supportsSelection() || clipboard.ownsSelection() : clipboard.ownsClipboard()))
        return SelectionHolder::qt;
    return X11Selection::selectionOwner(x11, selectionName(mode)) == XCB_WINDOW_NONE ? SelectionHolder::nobody
                                                                                     : SelectionHolder::otherProgram;
}

ClipboardRead* ClipboardRead::start(QObject& parent, Clock& clock, QClipboard::Mode mode, Asking ask, Done done) {
    // The deadline counts from the paste: the owner has that long for all of its questions.
    const auto answerBy = X11Selection::Instant::clock::now() + ClipboardOffer::answerLimit;
    xcb_connection_t* x11 = X11WindowState::x11Connection();
    const QByteArray selection = selectionName(mode);
    const xcb_window_t owner =
        x11 != nullptr ? X11Selection::selectionOwner(x11, selection) : xcb_window_t(XCB_WINDOW_NONE);
    if (owner == XCB_WINDOW_NONE) return nullptr;
    return new ClipboardRead(parent, clock, selection, owner, answerBy, ask, std::move(done));
}

ClipboardRead::ClipboardRead(QObject& parent, Clock& clock, const QByteArray& selection, xcb_window_t owner,
                             ClipboardOffer::Instant answerBy, Asking ask, Done done)
    : QObject(&parent), done_(std::move(done)) {
    // However promptly its pieces come, the paste ends here: the reading stops, and what it held goes with its
    // thread.
    overdue_ = clock.callAfter(ClipboardOffer::pasteLimit, [this] {
        cancelled_ = true;
        done_(ClipboardOffer::Read{PasteFailure::tooSlow, {}, {}, {}});
    });
    reader_ = std::thread([this, selection, owner, answerBy, ask, display = X11Selection::applicationDisplay()] {
        std::optional<ClipboardOffer::Read> read;
        X11Selection::ClipboardReading reading(display, selection, owner, cancelled_);
        // Not reached: the selection changed hands in the meantime, or the display is no longer there.
        if (reading.reached()) {
            X11Owner asked(reading);
            read = ask(asked, answerBy);
        }
        // Queued to this object, so nothing is handed over once it is gone.
        QMetaObject::invokeMethod(
            this, [this, read = std::move(read)]() mutable { finish(std::move(read)); }, Qt::QueuedConnection);
    });
}

ClipboardRead::~ClipboardRead() {
    cancel();
    reader_.join();
}

void ClipboardRead::cancel() {
    cancelled_ = true;
    overdue_.cancel();
}

void ClipboardRead::finish(std::optional<ClipboardOffer::Read> read) {
    deleteLater();
    overdue_.cancel();
    if (read && !cancelled_.load()) done_(std::move(*read));
}

void pasteClipboard(AppModel& model) {
    if (beingRead) beingRead->cancel();
    if (holderOf(QClipboard::Clipboard) == SelectionHolder::qt) {
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) model.pastePasteboard(*data);
        return;
    }
    const std::uint64_t pasting = model.beginPaste();
    beingRead =
        ClipboardRead::start(model, model.clock(), QClipboard::Clipboard, ClipboardOffer::read,
                             [&model, pasting](ClipboardOffer::Read read) { paste(model, pasting, std::move(read)); });
}

} // namespace quillop
