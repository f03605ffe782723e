#include "Quillop/MainWindow/Compose/ClipboardPaste.h"

#include "PrintRendering/ImageFile.h"
#include "Quillop/MainWindow/Compose/ClipboardOffer.h"
#include "Quillop/MainWindow/Compose/X11Selection.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <atomic>
#include <optional>
#include <thread>

namespace quillop {

namespace {

using X11Selection::Answer;

// The most bytes of a pasted value kept: the largest picture taken, uncompressed at four bytes a pixel, and room
// for its header and colour profile. A larger one's first bytes still say how large it is, so it is refused for
// its size, not mistaken for no picture.
constexpr std::size_t keptBytes = std::size_t(ImageFile::maxPicturePixels) * 4 + (std::size_t(1) << 20);
// The most types of an owner's list kept: far more than any program offers.
constexpr std::size_t keptTypes = 4096 * sizeof(xcb_atom_t);

// The clipboard's owner, asked over the reading's connection.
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

// What a paste read, handed to the model in the order a paste takes them.
void paste(AppModel& model, ClipboardOffer::Read read) {
    if (!read.answered) {
        model.pasteUnanswered();
        return;
    }
    if (read.picture) {
        model.pastePicture(std::move(*read.picture));
        return;
    }
    QMimeData data;
    if (!read.uriList.isEmpty()) data.setData("text/uri-list", read.uriList);
    if (read.text) data.setText(*read.text);
    model.pastePasteboard(data);
}

// Another program's clipboard, read on a thread of its own, then pasted on the main thread. Its model owns it;
// going, it stops the reading and waits for the thread, which ends within a tenth of a second of a wait on the
// owner, or once a picture being decoded is done.
class ClipboardRead final : public QObject {
public:
    ClipboardRead(AppModel& model, xcb_window_t owner, ClipboardOffer::Instant answerBy)
        : QObject(&model), model_(model) {
        reader_ = std::thread([this, owner, answerBy, display = X11Selection::applicationDisplay()] {
            std::optional<ClipboardOffer::Read> read;
            X11Selection::ClipboardReading reading(display, owner, cancelled_);
            // Not reached: the clipboard changed hands in the meantime, or the display is no longer there.
            if (reading.reached()) {
                X11Owner asked(reading);
                read = ClipboardOffer::read(asked, answerBy);
            }
            // Queued to this object, so nothing is pasted once it is gone.
            QMetaObject::invokeMethod(
                this, [this, read = std::move(read)]() mutable { finish(std::move(read)); }, Qt::QueuedConnection);
        });
    }

    ~ClipboardRead() override {
        cancelled_ = true;
        reader_.join();
    }

    // A newer paste came: this one stops, pastes nothing, and goes once its thread has ended, without the window
    // waiting for it (a picture being decoded finishes first).
    void replace() { cancelled_ = true; }

private:
    void finish(std::optional<ClipboardOffer::Read> read) {
        deleteLater();
        if (read && !cancelled_.load()) paste(model_, std::move(*read));
    }

    AppModel& model_;
    std::atomic<bool> cancelled_ = false;
    std::thread reader_;
};

QPointer<ClipboardRead> beingRead;

} // namespace

void pasteClipboard(AppModel& model) {
    if (beingRead) beingRead->replace();
    QClipboard& clipboard = *QGuiApplication::clipboard();
    xcb_connection_t* x11 = X11WindowState::x11Connection();
    if (x11 == nullptr || clipboard.ownsClipboard()) {
        if (const QMimeData* data = clipboard.mimeData()) model.pastePasteboard(*data);
        return;
    }
    // The deadline counts from the click: the owner has that long for all of the paste's questions.
    const auto answerBy = X11Selection::Instant::clock::now() + ClipboardOffer::answerLimit;
    const xcb_window_t owner = X11Selection::clipboardOwner(x11);
    if (owner != XCB_WINDOW_NONE) beingRead = new ClipboardRead(model, owner, answerBy);
}

} // namespace quillop
