/*
 * Runs an X11 client on its own thread that takes the CLIPBOARD selection and answers requests for
 * it. The constructor starts serve() and waits until it has claimed the selection or given up.
 * serve() then loops: it drains the X events, puts up a piece when one is due, flushes, and sleeps
 * in poll() until the next event or deadline. The reader sets the pace, since each deletion of the
 * property schedules the following piece. The connection and the transfer state stay local to that
 * thread, and what the test reads crosses over in atomics.
 */
#include "support/EndlessClipboardOwner.h"

#include "support/Waiting.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace quillop::test {

namespace {

using Steady = std::chrono::steady_clock;

// xcb returns replies and events in malloc'ed memory, so the owning pointers must release them
// with free() and not delete.
struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};

// Waits for a round trip to the server. The 0 lets the server create an atom that does not exist
// yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

EndlessClipboardOwner::EndlessClipboardOwner(const XServer& x, QByteArray type, std::size_t pieceBytes,
                                             std::chrono::milliseconds gap)
    : type_(std::move(type)), pieceBytes_(pieceBytes), gap_(gap) {
    // The closure owns its copy of the display name, so the thread never touches `x`.
    thread_ = std::thread([this, display = x.display().toLocal8Bit()] { serve(display); });
    // started_ is set when the connection fails too, so the wait does not hang on a missing
    // server; holds() then stays false.
    waitUntil([this] { return started_.load(); });
}

EndlessClipboardOwner::~EndlessClipboardOwner() {
    // The loop sees this flag within about 20 ms, the longest it sleeps. The join must come before
    // the members go, as the thread uses them until it ends.
    stopping_ = true;
    thread_.join();
}

void EndlessClipboardOwner::serve(QByteArray display) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(xcb_connect(display.constData(), nullptr),
                                                                             &xcb_disconnect);
    xcb_connection_t* connection = owned.get();
    // xcb_connect() never returns null: a failed connection is an object in an error state, which
    // still has to be disconnected, as `owned` does.
    if (xcb_connection_has_error(connection) != 0) {
        started_ = true;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t clipboard = atomNamed(connection, "CLIPBOARD");
    const xcb_atom_t targets = atomNamed(connection, "TARGETS");
    const xcb_atom_t incremental = atomNamed(connection, "INCR");
    const xcb_atom_t type = atomNamed(connection, type_);
    const xcb_window_t window = xcb_generate_id(connection);
    // A selection is owned by a window, but this one is never mapped, so the smallest input-only
    // window will do.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    // Setting the owner has no reply, so the server is asked who owns the selection now. holds_ is
    // written before started_, because the constructor may return as soon as started_ is true.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, Free> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    holds_ = owner && owner->owner == window;
    started_ = true;

    // In an INCR transfer a piece of zero length means the end, so the transfer is endless only
    // while pieceBytes_ is above 0.
    const std::vector<char> piece(pieceBytes_, '\0');
    // The transfer under way: the reader's window and property, and when its next piece goes up.
    xcb_window_t reader = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    // Empty while no piece is due: either no transfer runs, or the reader has not yet deleted what
    // was last put up.
    std::optional<Steady::time_point> nextPiece;
    while (!stopping_) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const std::unique_ptr<xcb_generic_event_t, Free> owned(event);
            // The top bit only marks events sent by another client with SendEvent; masking it lets
            // both kinds reach the same case.
            switch (event->response_type & 0x7F) {
            case XCB_SELECTION_REQUEST: {
                const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request.time;
                notify.requestor = request.requestor;
                notify.selection = request.selection;
                notify.target = request.target;
                // Older clients may name no property; the convention is then to answer in a
                // property named like the target.
                notify.property = request.property == XCB_ATOM_NONE ? request.target : request.property;
                if (request.target == targets) {
                    const std::array<xcb_atom_t, 2> offered{targets, type};
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, notify.property,
                                        XCB_ATOM_ATOM, 32, offered.size(), offered.data());
                } else if (request.target == type) {
                    // The reader's deletes of the property ask for each next piece; its window's end ends the
                    // transfer.
                    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    // Selected before the property is written and the reader is notified, so that
                    // even its first deletion is reported here.
                    xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
                    const auto size = std::uint32_t(pieceBytes_);
                    // The INCR announcement carries one 32-bit number, a lower bound of the total
                    // size; with pieceBytes_ at 65536 it says 65536, a single piece.
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, notify.property,
                                        incremental, 32, 1, &size);
                    // One transfer is tracked at a time, and a new request replaces the current
                    // one. Dropping the pending deadline keeps a piece due to the earlier reader
                    // from overwriting this announcement before it is taken.
                    reader = request.requestor;
                    property = notify.property;
                    nextPiece.reset();
                    readerLeft_ = false;
                } else {
                    // A notification without a property tells the requestor that the conversion is
                    // refused.
                    notify.property = XCB_ATOM_NONE;
                }
                xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto& change = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
                // Putting up a piece also raises this event, with the state for a new value, so
                // only deletions count. With a gap of 50 ms, a deletion handled at 100 ms makes
                // the next piece due at 150 ms.
                if (change.window == reader && change.atom == property && change.state == XCB_PROPERTY_DELETE)
                    nextPiece = Steady::now() + gap_;
                break;
            }
            case XCB_DESTROY_NOTIFY:
                if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == reader) {
                    readerLeft_ = true;
                    reader = XCB_WINDOW_NONE;
                    nextPiece.reset();
                }
                break;
            case XCB_SELECTION_CLEAR:
                // Only the flag changes: a transfer under way goes on after another client takes
                // the clipboard.
                holds_ = false;
                break;
            default:
                break;
            }
        }
        if (nextPiece && Steady::now() >= *nextPiece) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, reader, property, type, 8,
                                std::uint32_t(piece.size()), piece.data());
            // Nothing more is due until the reader deletes this piece, so a slow reader never has
            // one overwritten by the next.
            nextPiece.reset();
            ++pieces_;
        }
        // Requests wait in xcb's buffer; without the flush the reader would not see its answer
        // while this thread sleeps.
        xcb_flush(connection);
        if (xcb_connection_has_error(connection) != 0) return;
        // The sleep is capped at 20 ms and shortened for a piece due sooner. The remainder is
        // rounded up, so 7.2 ms sleeps 8 instead of waking early and spinning; 35 ms sleeps 20,
        // and a deadline already past sleeps 0.
        auto wait = std::chrono::milliseconds(20);
        if (nextPiece)
            wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*nextPiece - Steady::now()),
                              std::chrono::milliseconds(0), wait);
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&socket, 1, int(wait.count()));
    }
}

} // namespace quillop::test
