#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

namespace quillop::X11Selection {

using Instant = std::chrono::steady_clock::time_point;

// How long the clipboard's owner may go without sending the next piece of an answer under way before the read
// gives up.
inline constexpr std::chrono::milliseconds stallLimit{5000};

// The window that holds the selection named `selection` ("CLIPBOARD", or "PRIMARY") on the connection's display;
// XCB_WINDOW_NONE when none does.
xcb_window_t selectionOwner(xcb_connection_t* connection, const QByteArray& selection);

// The name of the display that the application's own X connection leads to, which a connection of another
// thread is to reach (the DISPLAY variable need not name it: an application can be started on another display);
// the DISPLAY variable's value where Qt does not tell.
QByteArray applicationDisplay();

// What the clipboard's owner made of one question.
struct Answer {
    enum class Kind {
        // `bytes` hold its value.
        given,
        // It has no value of that type.
        refused,
        // It did not answer in time, fell silent in the middle of an answer, or the reading was cancelled or
        // lost its connection.
        silent,
        // Its value is larger than the reading takes: `bytes` hold the first of it, and no more is read.
        tooLarge,
    };
    Kind kind = Kind::silent;
    QByteArray bytes;
};

// Another program's clipboard (or primary selection) on one display, read over a connection of its own, blocking:
// for a thread of its own. Each question waits for the owner's first answer until a deadline that the caller gives (a
// paste gives all its questions one), and then, for a large value that comes in pieces, as long as each piece comes
// within the stall limit of the one before: on a busy machine a large picture takes long to arrive, however promptly
// its owner answers. Every wait also ends within a tenth of a second once `cancelled` is set.
class ClipboardReading {
public:
    // Reads only while `owner` holds the selection named `selection` on `display` (the DISPLAY variable's form):
    // the connection must reach the server that the application's own connection does.
    ClipboardReading(const QByteArray& display, const QByteArray& selection, xcb_window_t owner,
                     const std::atomic<bool>& cancelled);
    ~ClipboardReading();
    ClipboardReading(const ClipboardReading&) = delete;
    ClipboardReading& operator=(const ClipboardReading&) = delete;

    // Whether it reached the display and `owner` held the selection there.
    bool reached() const { return window_ != XCB_WINDOW_NONE; }
    // The owner's value of `target` (a type such as "image/png", or "TARGETS"); one larger than `keepAtMost` bytes
    // is read no further than that, and is tooLarge.
    Answer ask(const QByteArray& target, Instant answerBy, std::size_t keepAtMost);
    // The names of the types that an answer to "TARGETS" lists, in its order; those the server has no name for
    // are left out.
    QList<QByteArray> typeNames(const QByteArray& targets);

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    const std::atomic<bool>& cancelled_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t incremental_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

} // namespace quillop::X11Selection
