#include "Quillop/MainWindow/Compose/X11Selection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the headers after it.
#include <X11/Xlib.h>

namespace quillop::X11Selection {

namespace {

using namespace std::chrono;

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

// How long one wait on the socket lasts before it looks at `cancelled` again.
constexpr milliseconds cancelCheck{100};

// The first event that `wanted` takes; none when the connection broke, `cancelled` was set, or none came by
// `until`. Other events are dropped: the connection is this reading's alone.
template <typename Wanted>
Owned<xcb_generic_event_t> waitFor(xcb_connection_t* connection, const std::atomic<bool>& cancelled, Instant until,
                                   Wanted wanted) {
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            Owned<xcb_generic_event_t> owned(event);
            if (wanted(*event)) return owned;
        }
        if (xcb_connection_has_error(connection) != 0 || cancelled.load()) return nullptr;
        const auto left = duration_cast<milliseconds>(until - steady_clock::now());
        if (left <= milliseconds::zero()) return nullptr;
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&socket, 1, int(std::min(left, cancelCheck).count()));
    }
}

int typeOf(const xcb_generic_event_t& event) {
    return event.response_type & 0x7F;
}

// Takes at most `most` bytes of the property's value off the window, and deletes the property when that was the
// whole of it: deleting is also what asks an incremental sender for its next piece.
Owned<xcb_get_property_reply_t> takeProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                             std::size_t most) {
    // In 32-bit units, rounded up.
    const auto units = std::uint32_t(std::min<std::size_t>(most / 4 + 1, UINT32_MAX / 4));
    const auto cookie = xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, units);
    return Owned<xcb_get_property_reply_t>(xcb_get_property_reply(connection, cookie, nullptr));
}

// Adds the piece of a value that `reply` holds to `answer`: whole, or, when the value grows past `keepAtMost`
// with it, up to there, the answer then being tooLarge. False once it is.
bool append(Answer& answer, const xcb_get_property_reply_t& reply, std::size_t keepAtMost) {
    const auto length = std::size_t(xcb_get_property_value_length(&reply));
    const std::size_t room = keepAtMost - std::min(keepAtMost, std::size_t(answer.bytes.size()));
    answer.bytes.append(static_cast<const char*>(xcb_get_property_value(&reply)), qsizetype(std::min(length, room)));
    if (length + reply.bytes_after <= room) return true;
    answer.kind = Answer::Kind::tooLarge;
    return false;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t ownerOf(xcb_connection_t* connection, xcb_atom_t selection) {
    if (selection == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    const Owned<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

Answer silence() {
    return {Answer::Kind::silent, {}};
}

} // namespace

xcb_window_t selectionOwner(xcb_connection_t* connection, const QByteArray& selection) {
    return ownerOf(connection, atomNamed(connection, selection));
}

QByteArray applicationDisplay() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display* display = x11 != nullptr ? x11->display() : nullptr) return XDisplayString(display);
    return qgetenv("DISPLAY");
}

ClipboardReading::ClipboardReading(const QByteArray& display, const QByteArray& selection, xcb_window_t owner,
                                   const std::atomic<bool>& cancelled)
    : cancelled_(cancelled) {
    int screenNumber = 0;
    connection_.reset(xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    xcb_connection_t* connection = connection_.get();
    if (xcb_connection_has_error(connection) != 0) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0 || owner == XCB_WINDOW_NONE) return;

    const std::array<QByteArray, 3> names{selection, "INCR", "QUILLOP_PASTE"};
    std::array<xcb_intern_atom_cookie_t, 3> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(names[i].size()), names[i].constData());
    std::array<xcb_atom_t, 3> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (!reply) return;
        atoms[i] = reply->atom;
    }
    std::tie(selection_, incremental_, property_) = std::tuple(atoms[0], atoms[1], atoms[2]);
    if (ownerOf(connection, selection_) != owner) return;

    // A window of its own to receive the values on, which sees its properties change.
    window_ = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

ClipboardReading::~ClipboardReading() = default;

Answer ClipboardReading::ask(const QByteArray& target, Instant answerBy, std::size_t keepAtMost) {
    if (!reached()) return silence();
    xcb_connection_t* connection = connection_.get();
    const xcb_atom_t type = atomNamed(connection, target);
    if (type == XCB_ATOM_NONE) return silence();

    xcb_convert_selection(connection, window_, selection_, type, property_, XCB_CURRENT_TIME);
    xcb_flush(connection);
    const auto notified = waitFor(connection, cancelled_, answerBy, [&](const xcb_generic_event_t& event) {
        if (typeOf(event) != XCB_SELECTION_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        return notify.requestor == window_ && notify.target == type;
    });
    if (!notified) return silence();
    if (reinterpret_cast<const xcb_selection_notify_event_t&>(*notified).property == XCB_ATOM_NONE)
        return {Answer::Kind::refused, {}};

    const auto first = takeProperty(connection, window_, property_, keepAtMost + 1);
    if (!first) return silence();
    Answer answer{Answer::Kind::given, {}};
    if (first->type != incremental_) {
        append(answer, *first, keepAtMost);
        return answer;
    }
    // Incremental: the owner puts each piece on the property once the last one was taken, and an empty one last.
    // Past `keepAtMost` the reading stops: an owner that sends without end is left in the middle. Room for all of
    // it is taken at once: what the pieces never fill is never touched, and what they fill is never copied to
    // grow.
    answer.bytes.reserve(qsizetype(keepAtMost));
    for (;;) {
        const auto changed =
            waitFor(connection, cancelled_, steady_clock::now() + stallLimit, [&](const xcb_generic_event_t& event) {
                if (typeOf(event) != XCB_PROPERTY_NOTIFY) return false;
                const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return change.window == window_ && change.atom == property_ && change.state == XCB_PROPERTY_NEW_VALUE;
            });
        if (!changed) return silence();
        const std::size_t room = keepAtMost - std::min(keepAtMost, std::size_t(answer.bytes.size()));
        const auto piece = takeProperty(connection, window_, property_, room + 1);
        if (!piece) return silence();
        if (xcb_get_property_value_length(piece.get()) == 0 && piece->bytes_after == 0) return answer;
        if (!append(answer, *piece, keepAtMost)) return answer;
    }
}

QList<QByteArray> ClipboardReading::typeNames(const QByteArray& targets) {
    QList<QByteArray> names;
    if (!reached()) return names;
    xcb_connection_t* connection = connection_.get();
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (qsizetype at = 0; at + qsizetype(sizeof(xcb_atom_t)) <= targets.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t atom = XCB_ATOM_NONE;
        std::memcpy(&atom, targets.constData() + at, sizeof atom);
        if (atom != XCB_ATOM_NONE) cookies.push_back(xcb_get_atom_name(connection, atom));
    }
    for (const xcb_get_atom_name_cookie_t& cookie : cookies) {
        const Owned<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, cookie, nullptr));
        if (reply) names += QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }
    return names;
}

} // namespace quillop::X11Selection
