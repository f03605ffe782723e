/*
 * Drives an AppModel together with its print server: the AirPrint queues it builds for the
 * printers it keeps, the states the server passes through when it starts, fails or restarts, and
 * what a client reads from it over IPP. The model gets a virtual clock, but the sockets are real
 * and run on loopback, so tests that listen wait with waitFor(), which keeps the main thread's
 * events running. Those tests put a free port into the settings before they make the model, then
 * follow serverState() or record its changes. Two plain tests check the cleaning of AirPrint names
 * and which requests the router calls quick.
 */
#include "PrintServer/HTTPServer.h"
#include "PrintServer/IPPMessage.h"
#include "PrintServer/IPPPrinter.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/LocalServer/LocalServerRouter.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Runtime/VirtualClock.h"
#include "support/FreePort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillop {
namespace {

class AppModelServerTest : public ::testing::Test {
protected:
    // Settings and data stay on disk after a test, so a port or name stored by one would otherwise
    // show up in the next.
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
    }
    // Makes the model with `kept` fake printers, the first called Desk and any further one Shelf.
    // Ownership of the fakes goes to whoever calls the factory; `printers` only points at them, so
    // it is good for no longer than they live. A second call replaces the model and leaves earlier
    // references to it dangling.
    AppModel& model(int kept = 0) {
        model_ = std::make_unique<AppModel>(clock, [this, kept](AppSettings&, bool, int) {
            auto made = std::make_unique<test::FakePrinters>();
            for (int i = 0; i < kept; ++i) made->add(i == 0 ? "Desk" : "Shelf");
            printers = made.get();
            return made;
        });
        return *model_;
    }
    // Runs the event loop until the condition holds, for at most that long in real time.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
        QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asks once more, so a condition that came true during the last round of events still
        // counts. The condition must therefore bear being called again after it has held.
        return condition();
    }
    static int freePort() { return test::freePort(); }

    // Get-Printer-Attributes of the base queue, through the server on loopback, with the main thread's events
    // running meanwhile (the queue asks the application for the printer's report there). The printer attributes
    // group; empty when no whole answer came.
    static std::vector<IPPAttribute> printerAttributes(int port) {
        IPPMessage request;
        request.majorVersion = 2;
        request.minorVersion = 0;
        request.code = 0x000B;
        request.requestID = 1;
        // IPP wants the charset and then the natural language as the first two operation
        // attributes, in this order.
        request.groups.push_back(IPPGroup{IPPGroup::Tag::operation,
                                          {{"attributes-charset", {IPPValue::Charset{"utf-8"}}},
                                           {"attributes-natural-language", {IPPValue::NaturalLanguage{"en"}}},
                                           {"printer-uri", {IPPValue::URI{"ipp://localhost/ipp/print"}}}}});
        const std::string body = request.encoded();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; })) return {};
        socket.write(QByteArray::fromStdString("POST /ipp/print HTTP/1.1\r\nContent-Type: application/ipp\r\n"
                                               "Content-Length: " +
                                               std::to_string(body.size()) + "\r\n\r\n" + body));
        QByteArray answer;
        // Collects until the server closes the connection, which is what marks the end of the
        // answer here: its Content-Length isn't read. If the time runs out first, whatever came is
        // left to the checks below.
        waitFor([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        answer += socket.readAll();
        const qsizetype head = answer.indexOf("\r\n\r\n");
        if (!answer.startsWith("HTTP/1.1 200") || head < 0) return {};
        IPPDecodeResult decoded = IPPMessage::decode(answer.mid(head + 4).toStdString());
        const auto* message = std::get_if<IPPMessage>(&decoded);
        // The first group of an answer holds its operation attributes, the second the printer's;
        // with fewer than two there is nothing to return.
        if (!message || message->groups.size() < 2) return {};
        return message->groups[1].attributes;
    }
    // Gives an empty string both for an attribute that is absent and for one that holds no string,
    // so a comparison with real text fails in either case.
    static std::string text(const std::vector<IPPAttribute>& attributes, std::string_view name) {
        for (const IPPAttribute& attribute : attributes)
            if (attribute.name == name) return attribute.string().value_or("");
        return {};
    }

    // Declared before the model, and so destroyed after it: the model is constructed with this
    // clock.
    VirtualClock clock;
    test::FakePrinters* printers = nullptr;
    std::unique_ptr<AppModel> model_;
};

TEST_F(AppModelServerTest, OneQueueWithFewerThanTwoPrinters) {
    AppModel& m = model(1);
    const auto queues = m.buildAirPrinters();
    ASSERT_EQ(queues.size(), 1u);
    EXPECT_EQ(queues[0].path, "/ipp/print");
    EXPECT_EQ(queues[0].name, "Quillop");
    EXPECT_TRUE(queues[0].advertised);
    // The only queue isn't tied to the one printer kept.
    EXPECT_FALSE(queues[0].printer);
    // The base UUID is made once and kept.
    EXPECT_EQ(m.buildAirPrinters(), queues);
}

TEST_F(AppModelServerTest, OneQueuePerPrinterAndTheBaseQueueLast) {
    AppModel& m = model(2);
    const auto queues = m.buildAirPrinters();
    ASSERT_EQ(queues.size(), 3u);
    // The printers' queues go by the text of their UUIDs, not by the order in which the printers
    // were added, so Desk may come second. That is why each queue's printer is looked up by id
    // below.
    EXPECT_LT(uuidText(*queues[0].printer), uuidText(*queues[1].printer));
    for (int i = 0; i < 2; ++i) {
        const std::string id = uuidText(*queues[i].printer);
        // The path ends in the first eight characters of the printer's UUID, in lower case:
        // 3F2A9C10-… gives /ipp/print-3f2a9c10.
        EXPECT_EQ(queues[i].path, "/ipp/print-" + QString::fromStdString(id).left(8).toLower().toStdString());
        const auto kept = std::find_if(printers->list.printers().begin(), printers->list.printers().end(),
                                       [&](const auto& p) { return p.id == *queues[i].printer; });
        EXPECT_EQ(queues[i].name, "Quillop " + kept->name);
        const std::string uuid = uuidText(queues[i].uuid);
        // In the 8-4-4-4-12 layout the character at 14 opens the third group and is the version, 4
        // for a random UUID; the one at 19 opens the fourth and carries the variant, which leaves
        // 8, 9, A or B.
        EXPECT_EQ(uuid[14], '4');
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos);
    }
    EXPECT_EQ(queues[2].path, "/ipp/print");
    // With a queue for each printer the base queue is still served, but no longer advertised.
    EXPECT_FALSE(queues[2].advertised);
    EXPECT_EQ(m.advertisedAirPrintNames().size(), 0u); // not built into airPrinters until a restart
}

TEST(AirPrintName, IsCleanedAndCut) {
    // Nothing is left once the white space is gone, so the default name stands in.
    EXPECT_EQ(sanitizeAirPrintName("  \n "), "Quillop");
    EXPECT_EQ(sanitizeAirPrintName(std::string(70, 'a')), std::string(63, 'a'));
    // Two-byte characters are never cut in half: 31 of them and 'x' make 63 bytes.
    const std::string cut = sanitizeAirPrintName("x" + std::string(40 * 2, '\0').replace(0, 80, [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "é";
        return s;
    }()));
    EXPECT_EQ(cut.size(), 63u);
}

// What the server answers where it reads it: the status, the help, refusals and the printer attributes; never a
// print, a job's document, nor anything large.
TEST(LocalServerRouter, OnlyRequestsWithoutLongWorkAreQuick) {
    // The smallest IPP request: version 2.0, the operation in two bytes with the high one first,
    // request id 1 and the tag that ends the attributes. 0x000B becomes 00 0B. `size` pads it with
    // zeros and never cuts it below those nine bytes.
    auto ipp = [](std::uint16_t operation, std::size_t size = 0) {
        std::string body = {2, 0, char(operation >> 8), char(operation & 0xFF), 0, 0, 0, 1, 3};
        body.resize(std::max(size, body.size()), 0);
        return body;
    };
    LocalServerRouter router;
    router.api = PrintAPI{};
    // No request is handled here, only classed by isQuick, so the queue's second field can stay
    // null.
    router.queues.push_back(ServedQueue{"/ipp/print", nullptr, &IPPPrinter::isQuick});
    // Copied before its API is taken away, so the two routers differ in that alone. A print sent
    // to the API is then merely refused, which is quick.
    LocalServerRouter apiOff = router;
    apiOff.api.reset();
    struct Case {
        const LocalServerRouter& router;
        std::string method;
        std::string path;
        std::string body;
        bool quick;
    };
    // An operation that is quick by itself stops being so in a large body: 65,537 bytes is one
    // more than 64 KiB. A body of one byte ends before its operation code and isn't quick either.
    // An unknown path is, since it only needs a refusal.
    const std::vector<Case> cases = {
        {router, "GET", "/api/status", "", true},
        {router, "GET", "/", "", true},
        {router, "GET", "/api", "", true},
        {router, "OPTIONS", "/api/print/markdown", "", true},
        {router, "GET", "/api/print/markdown", "", true},
        {router, "GET", "/nothing", "", true},
        {router, "POST", "/api/print/markdown", "# Hi", false},
        {router, "POST", "/api/print/image", "", false},
        {router, "POST", "/ipp/print", ipp(0x000B), true},
        {router, "POST", "/ipp/print/sub", ipp(0x000B), true},
        {router, "POST", "/ipp/print", ipp(0x000B, 65'537), false},
        {router, "POST", "/ipp/print", ipp(0x0002), false},
        {router, "POST", "/ipp/print", ipp(0x000A), false},
        {router, "POST", "/ipp/print", "\x02", false},
        {router, "GET", "/ipp/print", "", false},
        {apiOff, "POST", "/api/print/markdown", "# Hi", true},
        {apiOff, "POST", "/ipp/print", ipp(0x0002), false},
    };
    for (const Case& c : cases) {
        HTTPRequest request;
        request.method = c.method;
        request.path = c.path;
        request.body = c.body;
        // Names the body by its size, as one of them runs to 64 KiB.
        EXPECT_EQ(c.router.isQuick(request), c.quick) << c.method << " " << c.path << " " << c.body.size();
    }
}

TEST_F(AppModelServerTest, BadPortAndBothOff) {
    AppModel& m = model();
    // The server runs for AirPrint as well as for the API, so it is stopped only with both off.
    m.setAirPrintEnabled(false);
    EXPECT_EQ(m.serverState(), HTTPServerState::stopped());
    // The values just outside 1 to 65535, and a negative one. Narrowed to 16 bits, 65536 would
    // become 0 and -1 would become 65535, so the range has to be checked on the whole int.
    for (int port : {0, 65536, -1}) {
        m.setServerPort(port);
        m.setServerEnabled(true);
        EXPECT_EQ(m.serverState(), HTTPServerState::failed("Bad port")) << port;
    }
    EXPECT_FALSE(m.isAdvertising());
}

TEST_F(AppModelServerTest, ARestartOnTheSamePortListensAgain) {
    const int port = freePort();
    // Stored before the model is made, so that its first server already takes this port.
    AppSettings().setInteger("serverPort", port);
    AppModel& m = model();
    m.setServerEnabled(true);
    ASSERT_TRUE(waitFor([&] { return m.serverState().kind == HTTPServerState::Kind::listening; }))
        << m.serverState().description();
    const int generation = m.serverGeneration();
    std::vector<HTTPServerState> seen;
    // Connected only now, so `seen` leaves out the states of the first start.
    QObject::connect(&m, &AppModel::serverStateChanged, &m, [&] { seen.push_back(m.serverState()); });
    // Equal values restart all the same; the new listener takes the port only once the old one let it go.
    m.setServerEnabled(true);
    m.setServerEnabled(true);
    EXPECT_EQ(m.serverGeneration(), generation + 2);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    // Two restarts, but one start to be seen: the server of the first restart is replaced before
    // it gets to report anything.
    EXPECT_EQ(seen[0], HTTPServerState::starting());
    EXPECT_EQ(seen[1], HTTPServerState::listening(std::uint16_t(port))) << seen[1].description();
    // A state from a replaced server changes nothing.
    m.onServerState(HTTPServerState::failed("late"), generation + 1);
    // The late failure carried generation + 1, the server of the first restart, while the current
    // one is generation + 2.
    EXPECT_EQ(m.serverState(), HTTPServerState::listening(std::uint16_t(port)));
}

TEST_F(AppModelServerTest, TheNextServerListensOnlyOnceTheReplacedOneHasClosed) {
    const int port = freePort();
    AppSettings().setInteger("serverPort", port);
    AppModel& m = model();
    // The replaced servers' stops are held until the test lets them run: their listeners keep the port meanwhile.
    std::vector<std::pair<HTTPServer*, std::function<void()>>> held;
    // Stands in for the model's way of stopping a server. Until `closed` is called, the model has
    // to take the old listener as still open.
    m.stopServer = [&](HTTPServer& server, std::function<void()> closed) { held.emplace_back(&server, closed); };
    std::vector<HTTPServerState> seen;
    QObject::connect(&m, &AppModel::serverStateChanged, &m, [&] { seen.push_back(m.serverState()); });
    m.setServerEnabled(true);
    ASSERT_TRUE(waitFor([&] { return m.serverState().kind == HTTPServerState::Kind::listening; }))
        << m.serverState().description();
    const std::size_t before = seen.size();
    // Each restart hands over the server it replaces: first the one that listens, then the two
    // made by the first and second restarts. The third restart's server is the current one and
    // isn't in `held`.
    for (int restart = 0; restart < 3; ++restart) m.setServerPort(port);
    ASSERT_EQ(held.size(), 3u);
    // Only the first of them ever listened. Let the two that never started close and give the event loop time:
    // the first still holds the port, so the newest server must not have tried it yet.
    for (int i : {1, 2}) stopHTTPServer(*held[i].first, held[i].second);
    // A condition that never holds makes this a plain delay of 200 ms with events running.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(seen.size(), before);
    // Its closing frees the port, and only then does the newest server report that it is starting.
    stopHTTPServer(*held[0].first, held[0].second);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= before + 2; }));
    EXPECT_EQ(seen[before], HTTPServerState::starting());
    EXPECT_EQ(seen[before + 1], HTTPServerState::listening(std::uint16_t(port))) << seen[before + 1].description();
}

// A queue keeps its printer attributes' answer between requests; what the application changes shows in the next
// one: the printer's state, and the AirPrint name, which makes new queues.
TEST_F(AppModelServerTest, ThePrinterAttributesFollowThePrinterAndTheName) {
    const int port = freePort();
    AppSettings().setInteger("serverPort", port);
    AppModel& m = model(1);
    auto& desk = static_cast<test::FakeAppPrinter&>(*printers->connection(printers->kept().printers().front().id));
    // AirPrint alone is enough to start the server; the test never calls setServerEnabled.
    m.setAirPrintEnabled(true);
    ASSERT_TRUE(waitFor([&] { return m.serverState().kind == HTTPServerState::Kind::listening; }))
        << m.serverState().description();
    std::vector<IPPAttribute> shown = printerAttributes(port);
    EXPECT_EQ(text(shown, "printer-name"), "Quillop");
    EXPECT_EQ(text(shown, "printer-state-message"), "Ready.");

    desk.ready = false;
    // Changing the fake's field announces nothing by itself; this does, and the queue must not
    // give its kept answer again afterwards.
    printers->updated();
    shown = printerAttributes(port);
    EXPECT_EQ(text(shown, "printer-state-reasons"), "offline-report");
    EXPECT_EQ(text(shown, "printer-state-message"), "The printer isn't connected over Bluetooth. Is it switched on?");

    std::vector<HTTPServerState> seen;
    QObject::connect(&m, &AppModel::serverStateChanged, &m, [&] { seen.push_back(m.serverState()); });
    m.setAirPrintName("Kitchen");
    // Looks at the recorded states, not at serverState(), which could still say listening for the
    // server being replaced and end the wait too early.
    ASSERT_TRUE(waitFor([&] { return !seen.empty() && seen.back().kind == HTTPServerState::Kind::listening; }))
        << m.serverState().description();
    EXPECT_EQ(text(printerAttributes(port), "printer-name"), "Kitchen");
}

} // namespace
} // namespace quillop
