#include "Quillop/MainWindow/Compose/X11Selection.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillop::X11Selection {

namespace {

using namespace std::chrono;

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// How long one wait on the socket lasts before it looks at `cancelled` again.
constexpr milliseconds cancelCheck{100};

// The first event that `wanted` takes; none when the connection broke, `cancelled` was set, or none came within
// the stall limit. Other events are dropped: the connection is this read's alone.
template <typename Wanted>
Owned<xcb_generic_event_t> waitFor(xcb_connection_t* connection, const std::atomic<bool>& cancelled, Wanted wanted) {
    const auto deadline = steady_clock::now() + stallLimit;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            Owned<xcb_generic_event_t> owned(event);
            if (wanted(*event)) return owned;
        }
        if (xcb_connection_has_error(connection) != 0 || cancelled.load()) return nullptr;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left <= milliseconds::zero()) return nullptr;
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&socket, 1, int(std::min(left, cancelCheck).count()));
    }
}

int typeOf(const xcb_generic_event_t& event) {
    return event.response_type & 0x7F;
}

// Takes the property's whole value off the window, deleting it: deleting is also what asks an incremental
// sender for its next piece.
Owned<xcb_get_property_reply_t> takeProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const auto cookie = xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4);
    return Owned<xcb_get_property_reply_t>(xcb_get_property_reply(connection, cookie, nullptr));
}

void append(QByteArray& bytes, const xcb_get_property_reply_t& reply, std::size_t keepAtMost) {
    const auto length = std::size_t(xcb_get_property_value_length(&reply));
    const std::size_t room = keepAtMost - std::min(keepAtMost, std::size_t(bytes.size()));
    bytes.append(static_cast<const char*>(xcb_get_property_value(&reply)), qsizetype(std::min(length, room)));
}

xcb_atom_t clipboardAtom(xcb_connection_t* connection) {
    const char name[] = "CLIPBOARD";
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(sizeof name - 1), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t ownerOf(xcb_connection_t* connection, xcb_atom_t selection) {
    if (selection == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    const Owned<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

xcb_window_t clipboardOwner(xcb_connection_t* connection) {
    return ownerOf(connection, clipboardAtom(connection));
}

std::optional<QByteArray> readClipboard(const QByteArray& display, xcb_window_t owner, const QByteArray& target,
                                        std::size_t keepAtMost, const std::atomic<bool>& cancelled) {
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> owned(
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection) != 0) return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0 || owner == XCB_WINDOW_NONE) return std::nullopt;

    const std::array<QByteArray, 4> names{"CLIPBOARD", target, "INCR", "QUILLOP_PASTE"};
    std::array<xcb_intern_atom_cookie_t, 4> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(names[i].size()), names[i].constData());
    std::array<xcb_atom_t, 4> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (!reply) return std::nullopt;
        atoms[i] = reply->atom;
    }
    const auto [clipboard, type, incremental, property] = atoms;
    if (ownerOf(connection, clipboard) != owner) return std::nullopt;

    // A window of its own to receive the value on, which sees its properties change.
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

    xcb_convert_selection(connection, window, clipboard, type, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    const auto notified = waitFor(connection, cancelled, [&](const xcb_generic_event_t& event) {
        return typeOf(event) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor == window;
    });
    if (!notified || reinterpret_cast<const xcb_selection_notify_event_t&>(*notified).property == XCB_ATOM_NONE)
        return std::nullopt;

    const auto first = takeProperty(connection, window, property);
    if (!first) return std::nullopt;
    QByteArray bytes;
    if (first->type != incremental) {
        append(bytes, *first, keepAtMost);
        return bytes;
    }
    // Incremental: the owner puts each piece on the property once the last one was taken, and an empty one last.
    for (;;) {
        const auto changed = waitFor(connection, cancelled, [&](const xcb_generic_event_t& event) {
            if (typeOf(event) != XCB_PROPERTY_NOTIFY) return false;
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return change.window == window && change.atom == property && change.state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!changed) return std::nullopt;
        const auto piece = takeProperty(connection, window, property);
        if (!piece) return std::nullopt;
        if (xcb_get_property_value_length(piece.get()) == 0) return bytes;
        append(bytes, *piece, keepAtMost);
    }
}

} // namespace quillop::X11Selection
