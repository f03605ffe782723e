#include "Quillop/ScreenPaper/Compositor.h"

#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace quillop {

// Hears the X server's notices of a new owner of the compositing manager's selection, among the events Qt reads.
class Compositor::Watch final : public QAbstractNativeEventFilter {
public:
    Watch(Compositor& compositor, xcb_atom_t selection, std::uint8_t notices)
        : compositor_(compositor), selection_(selection), notices_(notices) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Watch() override {
        if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != notices_ + XCB_XFIXES_SELECTION_NOTIFY) return false;
        const auto* notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notice->selection != selection_) return false;
        // The owner's window went, or its client: the selection has none.
        compositor_.setRunning(notice->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                               notice->owner != XCB_NONE);
        // Qt's clipboard hears of its own selections only: the notice is left to it all the same.
        return false;
    }

private:
    Compositor& compositor_;
    xcb_atom_t selection_;
    std::uint8_t notices_;
};

namespace {

// The screen that the display's name picks, whose root holds the application's windows.
int displayScreen() {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) return 0;
    std::free(host);
    return screen;
}

xcb_window_t rootOf(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; roots.rem > 0; ++i, xcb_screen_next(&roots))
        if (i == screen) return roots.data->root;
    return XCB_NONE;
}

} // namespace

Compositor& Compositor::shared() {
    // Goes with the application, whose connection it watches.
    static QPointer<Compositor> made;
    if (!made) {
        made = new Compositor();
        made->setParent(QCoreApplication::instance());
    }
    return *made;
}

Compositor::Compositor() {
    xcb_connection_t* connection = X11WindowState::x11Connection();
    if (connection == nullptr) return;
    const int screen = displayScreen();
    const xcb_window_t root = rootOf(connection, screen);
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (root == XCB_NONE || fixes == nullptr || !fixes->present) return;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // Asked together, answered together: one wait for the server.
    const xcb_xfixes_query_version_cookie_t version =
        xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION);
    const xcb_intern_atom_cookie_t named = xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data());
    std::free(xcb_xfixes_query_version_reply(connection, version, nullptr));
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, named, nullptr);
    if (atom == nullptr) return;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    // Told of every change from now on, and then asked who owns it now: no change falls between the two.
    xcb_xfixes_select_selection_input(connection, root, selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    running_ = owner != nullptr && owner->owner != XCB_NONE;
    std::free(owner);
    watch_ = new Watch(*this, selection, fixes->first_event);
}

Compositor::~Compositor() {
    delete watch_;
}

void Compositor::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    emit changed(running);
}

} // namespace quillop
