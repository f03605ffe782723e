#include "support/XServer.h"

#include "support/Waiting.h"
#include "support/XWDImage.h"

#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QRect>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace quillop::test {

namespace {

XServer* sharedServer = nullptr;

// An authority file of one entry that fits any display number on any host: the server reads the cookie from
// it at start, before its display number is known.
bool writeAuthority(const QString& path, const QByteArray& cookie) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDataStream out(&file);
    const auto field = [&out](const QByteArray& bytes) {
        out << quint16(bytes.size());
        out.writeRawData(bytes.constData(), int(bytes.size()));
    };
    out << quint16(0xFFFF); // FamilyWild
    field({});              // any address
    field({});              // any display number
    field("MIT-MAGIC-COOKIE-1");
    field(cookie);
    return out.status() == QDataStream::Ok && file.flush();
}

// Reads the display number that Xvfb writes once it takes connections.
std::optional<int> readDisplayNumber(int fd, std::chrono::milliseconds limit) {
    QByteArray text;
    QDeadlineTimer deadline(limit);
    while (!text.contains('\n')) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[16];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        text.append(buffer, got);
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

XServer::~XServer() {
    stop();
}

bool XServer::start(QSize size) {
    if (isRunning()) return true;
    if (!folder_.isValid()) return false;
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    cookie_ = QByteArray(reinterpret_cast<const char*>(random), sizeof random);
    if (!writeAuthority(authority(), cookie_)) {
        std::fprintf(stderr, "cannot write the X authority file %s\n", qPrintable(authority()));
        return false;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
    const int writeEnd = pipe[1];
    // Only the server inherits the write end.
    endWithTest(server_, [writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
    server_.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString screen = QString("%1x%2x24").arg(size.width()).arg(size.height());
    server_.start("Xvfb", {"-displayfd", QString::number(writeEnd), "-screen", "0", screen, "-auth", authority(),
                           "-nolisten", "tcp", "-noreset", "-dpi", "96"});
    ::close(writeEnd);
    std::optional<int> number;
    if (server_.waitForStarted(10000)) number = readDisplayNumber(pipe[0], std::chrono::seconds(30));
    ::close(pipe[0]);
    if (!number) {
        std::fprintf(stderr, "Xvfb did not start\n");
        stopProcess(server_);
        return false;
    }
    display_ = ":" + QString::number(*number);
    size_ = size;
    return true;
}

void XServer::stop() {
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) stopProcess(**it);
    clients_.clear();
    compositor_ = nullptr;
    stopProcess(server_);
    display_.clear();
}

QProcessEnvironment XServer::environment(QProcessEnvironment base) const {
    base.insert("DISPLAY", display_);
    base.insert("XAUTHORITY", authority());
    base.remove("WAYLAND_DISPLAY");
    base.insert("QT_QPA_PLATFORM", "xcb");
    return base;
}

ToolResult XServer::run(const QString& program, const QStringList& arguments) const {
    return runTool(program, arguments, environment());
}

std::optional<QString> XServer::property(XWindow window, const QString& name) const {
    const QStringList which = window ? QStringList{"-id", QString::number(window)} : QStringList{"-root"};
    const ToolResult result = run("xprop", which + QStringList{"-notype", name});
    const QString text = QString::fromUtf8(result.output).trimmed();
    const QString prefix = name + " = ";
    if (!result.ok() || !text.startsWith(prefix)) return std::nullopt;
    return text.mid(prefix.size());
}

bool XServer::isViewable(XWindow window) const {
    const ToolResult result = xwininfo({"-id", QString::number(window)});
    return result.ok() && result.output.contains("Map State: IsViewable");
}

bool XServer::waitForViewable(XWindow window, std::chrono::milliseconds limit) const {
    return waitUntil([&] { return isViewable(window); }, limit);
}

std::vector<XWindow> XServer::visibleWindowsOf(qint64 pid) const {
    std::vector<XWindow> windows;
    const ToolResult result = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)});
    for (const QByteArray& line : result.output.split('\n')) {
        bool ok = false;
        const XWindow window = line.trimmed().toULong(&ok);
        if (ok) windows.push_back(window);
    }
    return windows;
}

// A connection of this process to the server, with its cookie.
class XServer::Connection {
public:
    explicit Connection(const XServer& server) {
        QByteArray name = "MIT-MAGIC-COOKIE-1";
        QByteArray cookie = server.cookie_;
        xcb_auth_info_t auth{int(name.size()), name.data(), int(cookie.size()), cookie.data()};
        connection_ = xcb_connect_to_display_with_auth_info(server.display_.toLatin1(), &auth, nullptr);
    }
    ~Connection() { xcb_disconnect(connection_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_); }
    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data; }

    bool selectionOwned(const QByteArray& selection) const {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(selection.size()), selection.constData()), nullptr);
        if (!atom) return false;
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        std::free(atom);
        return owned;
    }

    // The pixels of the root window in `area` as the screen holds them (32 bits a pixel at depth 24, least
    // significant byte first, as Xvfb keeps them); a null image otherwise.
    QImage readRoot(const QRect& area) const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const xcb_screen_t* root = screen();
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || root->root_depth != 24) return {};
        return read(root->root, area, QImage::Format_RGB32, 0xFF000000u);
    }

    // The pixels that a window of 32 bits holds itself, alpha premultiplied, within the screen (as xwd reads a
    // window); a null image for a window of another depth, or when the read failed.
    QImage readOwn(XWindow window) const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, xcb_drawable_t(window)), nullptr);
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, xcb_window_t(window), screen()->root, 0, 0), nullptr);
        QRect area;
        if (geometry && at && geometry->depth == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
            const QRect onScreen = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height) &
                                   QRect(0, 0, screen()->width_in_pixels, screen()->height_in_pixels);
            area = onScreen.translated(-at->dst_x, -at->dst_y);
        }
        std::free(geometry);
        std::free(at);
        if (area.isEmpty()) return {};
        return read(xcb_drawable_t(window), area, QImage::Format_ARGB32_Premultiplied, 0);
    }

private:
    // The pixels of a drawable in `area`, 32 bits each, least significant byte first, with the bits of `opaque`
    // set (the alpha of a drawable that has none); a null image when the read failed.
    QImage read(xcb_drawable_t drawable, const QRect& area, QImage::Format format, quint32 opaque) const {
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(area.x()),
                                              int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
                                nullptr);
        if (!reply) return {};
        QImage image;
        if (xcb_get_image_data_length(reply) == area.width() * area.height() * 4) {
            image = QImage(area.size(), format);
            const auto* from = reinterpret_cast<const quint32*>(xcb_get_image_data(reply));
            for (int y = 0; y < area.height(); ++y) {
                auto* to = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < area.width(); ++x) to[x] = opaque | *from++;
            }
        }
        std::free(reply);
        return image;
    }

    xcb_connection_t* connection_;
};

bool XServer::selectionOwned(const QByteArray& selection) const {
    if (!isRunning()) return false;
    const Connection connection(*this);
    return connection.ok() && connection.selectionOwned(selection);
}

QImage XServer::grab(const QStringList& which) const {
    const ToolResult result = run("xwd", QStringList{"-silent"} + which);
    if (!result.ok()) return {};
    return imageFromXWD(result.output).value_or(QImage());
}

// Windows drawn under a compositor reach the screen only when it paints them, in its own time, after it has
// read the damage they made. It handles its events in order and paints what they damaged before it waits for
// more: a pixel of a colour not on the screen, shown by a window mapped now, shows once everything drawn
// before has been painted too; its window is then taken away again and its area painted back.
bool XServer::waitForCompositorPaint(Connection& connection) const {
    if (!connection.selectionOwned("_NET_WM_CM_S0")) return true;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = connection.screen();
    // A corner out of the tray's and the pointer's usual way.
    const QRect corner(0, screen->height_in_pixels - 1, 1, 1);
    const auto shown = [&] {
        const QImage pixel = connection.readRoot(corner);
        return pixel.isNull() ? std::optional<QRgb>() : std::optional<QRgb>(pixel.pixel(0, 0) & 0xFFFFFFu);
    };
    const std::optional<QRgb> before = shown();
    if (!before) return false;
    const QRgb marker = ~*before & 0xFFFFFFu;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {marker, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(corner.x()), int16_t(corner.y()), 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    xcb_map_window(c, window);
    xcb_flush(c);
    const bool painted = waitUntil([&] { return shown() == marker; }, std::chrono::seconds(10));
    xcb_destroy_window(c, window);
    xcb_flush(c);
    const bool cleared = waitUntil([&] { return shown() != marker; }, std::chrono::seconds(10));
    return painted && cleared;
}

// One input that XTest makes on the server: a motion to (x, y) or a button's press or release, `delay` ms after
// the one before it by the server's own clock.
struct XServer::FakeInput {
    uint8_t type;
    uint8_t button = 0;
    uint32_t delay = 0;
    QPoint at{};
};

// Sends the inputs in order and returns once the server has handled them all: it handles one client's requests
// in order, sleeping out each delay first, so the answer to the last comes when all of them are done.
bool XServer::fakeInputs(const std::vector<FakeInput>& inputs) const {
    Connection connection(*this);
    if (!connection.ok()) return false;
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = connection.screen()->root;
    xcb_void_cookie_t last{};
    for (const FakeInput& input : inputs)
        last = xcb_test_fake_input_checked(c, input.type, input.button, input.delay,
                                           input.type == XCB_MOTION_NOTIFY ? root : XCB_NONE, int16_t(input.at.x()),
                                           int16_t(input.at.y()), 0);
    xcb_generic_error_t* error = xcb_request_check(c, last);
    std::free(error);
    return error == nullptr;
}

bool XServer::movesAndRelease(const std::vector<QPoint>& points, std::chrono::milliseconds apart) const {
    std::vector<FakeInput> inputs;
    for (const QPoint point : points)
        inputs.push_back({XCB_MOTION_NOTIFY, 0, inputs.empty() ? 0 : uint32_t(apart.count()), point});
    // Let go while moving: right after the last move. Each delay is also a wake-up that a loaded machine can
    // make late, so none stands between the last move and the release.
    inputs.push_back({XCB_BUTTON_RELEASE, 1});
    return fakeInputs(inputs);
}

bool XServer::moveAndPress(QPoint point) const {
    return fakeInputs({{XCB_MOTION_NOTIFY, 0, 0, point}, {XCB_BUTTON_PRESS, 1}});
}

QImage XServer::grabRoot() const {
    Connection connection(*this);
    if (!connection.ok() || !waitForCompositorPaint(connection)) return {};
    return connection.readRoot(QRect(QPoint(0, 0), size_));
}

QImage XServer::grabWindow(XWindow window) const {
    // xwd reads a window from the screen, blending it with what covers it, once windows of several visuals lie
    // over its area (an empty-shaped translucent one among them): a window of 32 bits is read from itself.
    const Connection connection(*this);
    if (connection.ok())
        if (QImage own = connection.readOwn(window); !own.isNull()) return own;
    return grab({"-id", QString::number(window)});
}

QProcess* XServer::startClient(const QString& program, const QStringList& arguments) {
    auto client = std::make_unique<QProcess>();
    client->setProcessEnvironment(environment());
    client->setProcessChannelMode(QProcess::ForwardedChannels);
    endWithTest(*client);
    client->start(program, arguments);
    if (!client->waitForStarted(10000)) return nullptr;
    clients_.push_back(std::move(client));
    return clients_.back().get();
}

bool XServer::waitForSelection(const QByteArray& selection) const {
    return waitUntil([&] { return selectionOwned(selection); });
}

bool XServer::startCompositor() {
    compositor_ = startClient("xcompmgr", {});
    return compositor_ != nullptr && waitForSelection("_NET_WM_CM_S0");
}

bool XServer::stopCompositor() {
    if (compositor_ != nullptr) {
        stopProcess(*compositor_);
        std::erase_if(clients_,
                      [this](const std::unique_ptr<QProcess>& client) { return client.get() == compositor_; });
        compositor_ = nullptr;
    }
    return waitUntil([&] { return !selectionOwned("_NET_WM_CM_S0"); });
}

bool XServer::startTray() {
    return startClient("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                                  "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false",
                                  "--tint", "0xdddddd"}) &&
           waitForSelection("_NET_SYSTEM_TRAY_S0");
}

XServer& XServer::shared() {
    if (!sharedServer) std::abort();
    return *sharedServer;
}

void XServer::setShared(XServer* server) {
    sharedServer = server;
}

} // namespace quillop::test
