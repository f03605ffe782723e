#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace quillop::X11WindowState {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

// The atoms this needs, asked of the server once for the connection: every question waits for its answer, and
// a window shown while the server is busy would wait that much more.
struct Atoms {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t sticky = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t desktop = XCB_ATOM_NONE;
};

const Atoms& atomsOf(xcb_connection_t* connection) {
    static Atoms atoms;
    if (atoms.connection != connection) {
        atoms.connection = connection;
        atoms.state = atom(connection, "_NET_WM_STATE");
        atoms.sticky = atom(connection, "_NET_WM_STATE_STICKY");
        atoms.skipTaskbar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
        atoms.skipPager = atom(connection, "_NET_WM_STATE_SKIP_PAGER");
        atoms.desktop = atom(connection, "_NET_WM_DESKTOP");
    }
    return atoms;
}

// Looks for the server's answer to a question sent after all the rest, a turn at a time, and calls back once it
// came. An answer never looked for would stay in the connection's queue: it is let go with its watcher.
class ServerAnswer final : public QObject {
public:
    ServerAnswer(QObject& context, xcb_connection_t* connection, std::function<void()> then)
        : QObject(&context), connection_(connection), then_(std::move(then)) {
        sequence_ = xcb_get_input_focus(connection).sequence;
        xcb_flush(connection);
        // Every two milliseconds: a look costs next to nothing, and the answer is not waited for much longer
        // than it takes.
        looks_.setTimerType(Qt::PreciseTimer);
        connect(&looks_, &QTimer::timeout, this, &ServerAnswer::look);
        looks_.start(2);
    }
    ~ServerAnswer() override {
        if (!answered_) xcb_discard_reply(connection_, sequence_);
    }
    ServerAnswer(const ServerAnswer&) = delete;
    ServerAnswer& operator=(const ServerAnswer&) = delete;

private:
    void look() {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // A connection that broke answers at once, with nothing: there is no more to wait for.
        if (xcb_poll_for_reply(connection_, sequence_, &reply, &error) == 0) return;
        std::free(reply);
        std::free(error);
        answered_ = true;
        looks_.stop();
        const std::function<void()> then = std::move(then_);
        deleteLater();
        then();
    }

    xcb_connection_t* connection_;
    unsigned int sequence_ = 0;
    bool answered_ = false;
    QTimer looks_;
    std::function<void()> then_;
};

// An event filter that listens only while it keeps something for some window: one thing for each window, the
// filter installed with the first and removed with the last.
template <typename Kept> class PerWindowFilter : public QAbstractNativeEventFilter {
public:
    void remove(xcb_window_t window) {
        if (kept_.erase(window) == 0 || !kept_.empty()) return;
        if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
    }

protected:
    void keep(xcb_window_t window, Kept kept) {
        if (kept_.empty()) QCoreApplication::instance()->installNativeEventFilter(this);
        kept_[window] = std::move(kept);
    }
    std::map<xcb_window_t, Kept> kept_;
};

// The sizes given top-level windows ahead of Qt, whose configure notices Qt does not hear of until the server is
// done: for each it would ask the server where the window is, and wait for the server to get to the question. A
// notice that comes later, or another, reaches Qt, and costs it no wait then.
class UnheardSizes final : public PerWindowFilter<QSize> {
public:
    static UnheardSizes& get() {
        static UnheardSizes sizes;
        return sizes;
    }
    void add(xcb_window_t window, QSize size) { keep(window, size); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // One sent by a window manager (its high bit set) holds where the window is: Qt asks nothing for it.
        if (event->response_type != XCB_CONFIGURE_NOTIFY) return false;
        const auto* notice = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const auto found = kept_.find(notice->window);
        return found != kept_.end() && found->second == QSize(notice->width, notice->height);
    }
};

// A shape given a window right before the pixels painted with it, as the server got it.
struct ShapeSent {
    std::uint16_t sequence;
    QRegion shape;
    QRegion painted;
    QDeadlineTimer until;
    bool passed = false;
};

// The X server tells in expose events what a change of a window's shape uncovers, for the application to paint: for a
// shape changed at every frame of an animation, the sheet's whole box, all of whose pixels Qt would put on the display
// once more (megabytes, which the server copies and shows again). A shape that the application gives a window right
// before it puts the pixels it painted there is kept for a moment: an expose event that the server sent while at that
// shape, whose part within the shape lies among those pixels, is passed over, the pixels coming after it.
class ShapeExposures final : public PerWindowFilter<ShapeSent> {
public:
    static ShapeExposures& get() {
        static ShapeExposures exposures;
        return exposures;
    }
    void add(xcb_window_t window, unsigned int sequence, const QRegion& shape, const QRegion& painted) {
        keep(window, ShapeSent{std::uint16_t(sequence), shape, painted, QDeadlineTimer(keptFor)});
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
        const auto* exposed = reinterpret_cast<const xcb_expose_event_t*>(event);
        const auto found = kept_.find(exposed->window);
        if (found == kept_.end()) return false;
        ShapeSent& shape = found->second;
        // Sent once the server had gone on past the shape, all that the shape uncovered has been told: it is
        // forgotten, as it is once old.
        if (std::int16_t(exposed->sequence - shape.sequence) > 0 || shape.until.hasExpired()) {
            remove(exposed->window);
            return false;
        }
        if (exposed->sequence != shape.sequence) return false;
        const QRect rect(exposed->x, exposed->y, exposed->width, exposed->height);
        // The last of a series tells Qt to paint those before it, which it is to hear of once one was passed on.
        const bool over =
            (shape.shape & rect).subtracted(shape.painted).isEmpty() && !(shape.passed && exposed->count == 0);
        shape.passed = shape.passed || !over;
        return over;
    }

private:
    // An expose event comes within a frame or two of the shape; a sequence number seen again much later is another
    // request's, the numbers going round every 65536 requests.
    static constexpr int keptFor = 250;
};

} // namespace

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

void keepOnEveryWorkspace(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) return;
    const auto id = xcb_window_t(window.winId());

    const Atoms& atoms = atomsOf(connection);
    const std::array<xcb_atom_t, 3> states{atoms.sticky, atoms.skipTaskbar, atoms.skipPager};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32,
                        std::uint32_t(states.size()), states.data());
    // 0xFFFFFFFF: every workspace.
    const std::uint32_t everyDesktop = 0xFFFFFFFFu;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    xcb_flush(connection);
}

void showNothing(QWidget& window) {
    setShape(window, QRegion());
}

namespace {

// Sends the shape `pixels` of `id` (none: the whole window), and answers the request's sequence number.
unsigned int sendShape(xcb_connection_t* connection, xcb_window_t id, const std::optional<QRegion>& pixels) {
    unsigned int sequence = 0;
    if (!pixels) {
        sequence = xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE).sequence;
    } else {
        std::vector<xcb_rectangle_t> rectangles;
        rectangles.reserve(std::size_t(pixels->rectCount()));
        for (const QRect& r : *pixels)
            rectangles.push_back(
                {std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height())});
        // A region's rectangles come in bands from the top, each band's from the left: the server takes them so
        // without sorting them again.
        sequence =
            xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id,
                                 0, 0, std::uint32_t(rectangles.size()), rectangles.data())
                .sequence;
    }
    xcb_flush(connection);
    return sequence;
}

} // namespace

void setShape(QWidget& window, const std::optional<QRegion>& pixels) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return;
    const auto id = xcb_window_t(window.winId());
    ShapeExposures::get().remove(id);
    sendShape(connection, id, pixels);
}

void setShapeBeforePixels(QWidget& window, const QRegion& pixels, const QRegion& painted) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return;
    const auto id = xcb_window_t(window.winId());
    ShapeExposures::get().add(id, sendShape(connection, id, pixels), pixels, painted);
}

void clearWhereShown(QWidget& window, bool cleared) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return;
    // A pixel of 0 in the window's translucent visual is fully transparent.
    const std::uint32_t value = cleared ? 0 : std::uint32_t(XCB_BACK_PIXMAP_NONE);
    xcb_change_window_attributes(connection, xcb_window_t(window.winId()),
                                 cleared ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP, &value);
}

// Lets Qt hear of the window's sizes again once the server is done with the one given it, or once the window is
// gone, and then calls `then`.
void hearOnceServerDone(QWidget& window, xcb_connection_t* connection, std::function<void()> then) {
    struct Unheard {
        explicit Unheard(xcb_window_t window) : id(window) {}
        Unheard(const Unheard&) = delete;
        Unheard& operator=(const Unheard&) = delete;
        ~Unheard() { UnheardSizes::get().remove(id); }
        xcb_window_t id;
    };
    new ServerAnswer(
        window, connection,
        [unheard = std::make_shared<Unheard>(xcb_window_t(window.winId())), then = std::move(then)]() mutable {
            unheard.reset();
            then();
        });
}

bool resize(QWidget& window, QSize pixels, std::function<void()> then) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created) || pixels.isEmpty()) return false;
    const auto id = xcb_window_t(window.winId());
    UnheardSizes::get().add(id, pixels);
    const std::array<std::uint32_t, 2> size{std::uint32_t(pixels.width()), std::uint32_t(pixels.height())};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size.data());
    xcb_flush(connection);
    hearOnceServerDone(window, connection, std::move(then));
    return true;
}

QRegion keptAroundTop(QSize from, QSize to, const std::optional<QRegion>& shown) {
    // The server puts the contents in by half the change in width, as X rounds it (towards zero).
    const QPoint by((to.width() - from.width()) / 2, 0);
    const QRect whole(QPoint(0, 0), from);
    return (shown ? *shown & whole : QRegion(whole)).translated(by) & QRect(QPoint(0, 0), to);
}

bool reframeAroundTop(QWidget& window, const QRect& from, const QRect& to, const std::optional<QRegion>& shown,
                      std::function<void()> then) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created) || from.isEmpty() || to.isEmpty())
        return false;
    const auto id = xcb_window_t(window.winId());
    UnheardSizes::get().add(id, to.size());
    // North bit gravity keeps the contents' top centre in its place in the window as the window's size changes,
    // and the move keeps that place on the screen. Qt's own gravity (north-west) is given back after.
    const std::uint32_t north = XCB_GRAVITY_NORTH;
    xcb_change_window_attributes(connection, id, XCB_CW_BIT_GRAVITY, &north);
    // X reads the place as signed 16-bit numbers.
    const std::array<std::uint32_t, 4> place{std::uint32_t(std::int32_t(to.x())), std::uint32_t(std::int32_t(to.y())),
                                             std::uint32_t(to.width()), std::uint32_t(to.height())};
    xcb_configure_window(connection, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         place.data());
    setShape(window, keptAroundTop(from.size(), to.size(), shown));
    const std::uint32_t northWest = XCB_GRAVITY_NORTH_WEST;
    xcb_change_window_attributes(connection, id, XCB_CW_BIT_GRAVITY, &northWest);
    xcb_flush(connection);
    hearOnceServerDone(window, connection, std::move(then));
    return true;
}

void whenServerDone(QObject& context, std::function<void()> then) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        then();
        return;
    }
    new ServerAnswer(context, connection, std::move(then));
}

} // namespace quillop::X11WindowState
