#pragma once

#include "Quillop/MainWindow/Compose/ClipboardOffer.h"
#include "Runtime/Clock.h"

#include <QClipboard>
#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace quillop {

class AppModel;

// What the Image page's "Paste" buttons do: the clipboard's file, picture or text, whatever it is; nothing when
// it holds none of them. Another program's clipboard on X11 is read with a ClipboardRead and reaches the model a
// moment later; an owner that does not answer within ClipboardOffer::answerLimit of the paste, that sends more
// than a paste takes or goes on past ClipboardOffer::pasteLimit leaves it at the status line's word why. A newer
// paste replaces one still being read. The application's own clipboard, and any clipboard off X11, is Qt's to
// read.
void pasteClipboard(AppModel& model);

// Who holds the clipboard (or the primary selection), as far as reading it for a paste goes.
enum class SelectionHolder {
    // The application itself, or anyone off X11: Qt's clipboard has the value without waiting on a program.
    qt,
    // No program, on X11: there is nothing to paste.
    nobody,
    // Another program, on X11: its value is read with a ClipboardRead. Qt's clipboard would ask it on the main
    // thread and wait there up to five seconds for each answer.
    otherProgram,
};
SelectionHolder holderOf(QClipboard::Mode mode);

// What another program holds as the clipboard or the primary selection on X11, read on a thread of its own and
// handed over on the main thread a moment later: an owner that answers slowly or never must not hold up the
// window, and a large value comes in many pieces. All the read's questions share one deadline,
// ClipboardOffer::answerLimit after it starts; a value larger than DocumentFile::pictureFileLimit is read no
// further, and a read still going ClipboardOffer::pasteLimit after it started on the model's clock stops there.
// Its parent owns it; going, it stops the reading and waits for the thread, which ends within a tenth of a second
// of a wait on the owner, or once a picture being decoded is done.
class ClipboardRead final : public QObject {
    // So that findChildren finds only reads.
    Q_OBJECT
public:
    // What the owner is asked (ClipboardOffer::read, or readText), on the reading's thread.
    using Asking = ClipboardOffer::Read (*)(ClipboardOffer::Owner&, ClipboardOffer::Instant);
    using Done = std::function<void(ClipboardOffer::Read)>;

    // Reads `mode` from the program that holds it, asking as `ask` does; `done` gets what was read on the main
    // thread, or that it took too long by `clock`, unless the read was cancelled or went first. None when no other
    // program holds `mode` on X11.
    static ClipboardRead* start(QObject& parent, Clock& clock, QClipboard::Mode mode, Asking ask, Done done);
    ~ClipboardRead() override;

    // A newer paste came: this read stops, hands nothing over, and goes once its thread has ended, without the
    // window waiting for it (a picture being decoded finishes first).
    void cancel();

private:
    ClipboardRead(QObject& parent, Clock& clock, const QByteArray& selection, xcb_window_t owner,
                  ClipboardOffer::Instant answerBy, Asking ask, Done done);
    void finish(std::optional<ClipboardOffer::Read> read);

    Done done_;
    std::atomic<bool> cancelled_ = false;
    // The paste's bound in time.
    TimerHandle overdue_;
    std::thread reader_;
};

} // namespace quillop
