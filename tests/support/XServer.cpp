#include "support/XServer.h"

#include "support/Waiting.h"
#include "support/XWDImage.h"

#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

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

bool XServer::selectionOwned(const QByteArray& selection) const {
    if (!isRunning()) return false;
    QByteArray name = "MIT-MAGIC-COOKIE-1";
    xcb_auth_info_t auth{int(name.size()), name.data(), int(cookie_.size()), const_cast<char*>(cookie_.data())};
    xcb_connection_t* connection = xcb_connect_to_display_with_auth_info(display_.toLatin1(), &auth, nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(selection.size()), selection.constData()), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
            std::free(atom);
        }
    }
    xcb_disconnect(connection);
    return owned;
}

QImage XServer::grab(const QStringList& which) const {
    const ToolResult result = run("xwd", QStringList{"-silent"} + which);
    if (!result.ok()) return {};
    return imageFromXWD(result.output).value_or(QImage());
}

QImage XServer::grabRoot() const {
    return grab({"-root"});
}

QImage XServer::grabWindow(XWindow window) const {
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
    return startClient("xcompmgr", {}) && waitForSelection("_NET_WM_CM_S0");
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
