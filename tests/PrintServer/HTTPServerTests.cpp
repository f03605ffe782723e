// The HTTP server on its own threads on loopback, with curl as the client where users meet it and a raw socket
// where curl cannot do what a client might (half-close, a malformed request line, two requests at once).
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPServer.h"
#include "ServerTesting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using namespace quillop;
using namespace quillop::test;
using Kind = HTTPServerState::Kind;

namespace {

std::uint64_t checksum(const std::string& bytes) {
    std::uint64_t sum = 0;
    for (unsigned char c : bytes) sum = sum * 31 + c;
    return sum;
}

// Tells what it received: method, path, body size and checksum.
QCoro::Task<HTTPResponse> echo(HTTPRequest request) {
    QJsonObject answer{{"method", QString::fromStdString(request.method)},
                       {"path", QString::fromStdString(request.path)},
                       {"bytes", qint64(request.body.size())},
                       {"sum", QString::number(checksum(request.body))}};
    co_return HTTPResponse::json(answer);
}

QCoro::Task<HTTPResponse> gatedEcho(std::shared_ptr<Gate> gate, HTTPRequest request) {
    // Blocks the handler thread on purpose: the queue must go on without it.
    gate->enterAndWait();
    HTTPResponse response = co_await echo(std::move(request));
    co_return response;
}

class HTTPServerTest : public ::testing::Test {
protected:
    std::unique_ptr<HTTPServer> startServer(HTTPServer::Handler handler = echo, int port = 0,
                                            HTTPServerOptions options = {}) {
        auto server = std::make_unique<HTTPServer>(port, log.callback(), std::move(handler), options);
        server->start();
        EXPECT_TRUE(log.waitFor(Kind::listening)) << "no listening state";
        return server;
    }

    QString url(const char* path) const { return QString("http://127.0.0.1:%1%2").arg(log.port()).arg(path); }

    QString writeFile(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, 0);
        for (int i = 0; i < block.size(); ++i) block[i] = char(i % 251);
        for (qint64 left = size; left > 0; left -= block.size())
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        return path;
    }

    static std::string fileChecksum(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return std::to_string(checksum(file.readAll().toStdString()));
    }

    StateLog log;
    QTemporaryDir dir;
};

TEST_F(HTTPServerTest, StartTwiceListensOnceAndStopReportsStopped) {
    HTTPServer server(0, log.callback(), echo);
    server.start();
    server.start();
    std::atomic<bool> closed = false;
    server.stop([&] { closed = true; });
    ASSERT_TRUE(pumpUntil([&] { return closed.load(); }));
    const auto states = log.states();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0], HTTPServerState::starting());
    EXPECT_EQ(states[1].kind, Kind::listening);
    EXPECT_NE(states[1].port, 0);
    EXPECT_EQ(states[2], HTTPServerState::stopped());
}

TEST_F(HTTPServerTest, PortTakenByAnotherListener) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    HTTPServer server(other.serverPort(), log.callback(), echo);
    server.start();
    ASSERT_TRUE(log.waitFor(Kind::failed));
    EXPECT_EQ(log.states(),
              (std::vector{HTTPServerState::starting(), HTTPServerState::failed("Port in use by another app")}));
}

TEST_F(HTTPServerTest, PortOutOfRangeIsABadPort) {
    for (int port : {-1, 65'536}) {
        StateLog states;
        HTTPServer server(port, states.callback(), echo);
        server.start();
        ASSERT_TRUE(states.waitFor(Kind::failed));
        EXPECT_EQ(states.states(), (std::vector{HTTPServerState::starting(), HTTPServerState::failed("Bad port")}));
    }
}

TEST_F(HTTPServerTest, RestartBindsTheSamePortOnceTheListenerIsClosed) {
    auto first = startServer();
    const std::uint16_t port = log.port();
    // A served request leaves a connection in TIME_WAIT on the port.
    ASSERT_EQ(runCurl({"-sS", "-o", "/dev/null", "-w", "%{http_code}", url("/a")}).out, "200");
    std::atomic<bool> closed = false;
    first->stop([&] { closed = true; });
    ASSERT_TRUE(pumpUntil([&] { return closed.load(); }));

    StateLog again;
    HTTPServer second(port, again.callback(), echo);
    second.start();
    ASSERT_TRUE(again.waitFor(Kind::listening));
    EXPECT_EQ(again.port(), port);
    EXPECT_EQ(runCurl({"-sS", "-o", "/dev/null", "-w", "%{http_code}", QString("http://127.0.0.1:%1/b").arg(port)}).out,
              "200");
}

// The limit counts the whole request. curl's verbose output shows the header lines it sends, each with its
// CR LF; a probe with a Content-Length of as many digits gives the same header size.
TEST_F(HTTPServerTest, UploadsAtTheLimitWithExpectContinueAndOneByteOver) {
    auto server = startServer();
    const QStringList headers = {
        "-H",     "Content-Type: application/octet-stream", "-H", "Expect: 100-continue", "-H", "User-Agent:", "-H",
        "Accept:"};
    auto upload = [&](const QString& file, const QString& head) {
        return runCurl(QStringList{"-sS", "-v", "--max-time", "60", "-o", dir.filePath("body"), "-D", head, "-w",
                                   "%{http_code}", "--data-binary", "@" + file}
                       << headers << url("/upload"));
    };
    auto headerBytes = [](const ProcessResult& result) {
        qint64 bytes = 0;
        for (const QByteArray& line : result.err.split('\n'))
            if (line.startsWith("> ")) bytes += line.size() - 2 + 1;
        return bytes;
    };
    auto readFile = [&](const char* name) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };

    const QString probe = writeFile("probe", 10'000'000);
    const ProcessResult probed = upload(probe, dir.filePath("probe.head"));
    ASSERT_EQ(probed.out, "200");
    const qint64 head = headerBytes(probed);
    ASSERT_GT(head, 100);
    const qint64 fits = qint64(HTTPServer::maxRequestSize) - head;

    const QString inside = writeFile("inside", fits);
    const ProcessResult accepted = upload(inside, dir.filePath("inside.head"));
    ASSERT_EQ(accepted.out, "200") << accepted.err.constData();
    EXPECT_EQ(headerBytes(accepted), head);
    const QByteArray heads = readFile("inside.head");
    EXPECT_EQ(heads.count("HTTP/1.1 100 Continue\r\n"), 1) << heads.constData();
    EXPECT_TRUE(heads.contains("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n")) << heads.constData();
    const QJsonObject echoed = QJsonDocument::fromJson(readFile("body")).object();
    EXPECT_EQ(echoed["bytes"].toInteger(), fits);
    EXPECT_EQ(echoed["sum"].toString().toStdString(), fileChecksum(inside));

    const QString over = writeFile("over", fits + 1);
    const ProcessResult refused = upload(over, dir.filePath("over.head"));
    EXPECT_EQ(refused.out, "413") << refused.err.constData();
    EXPECT_EQ(headerBytes(refused), head);
    EXPECT_EQ(readFile("body"), "{\"error\":\"The request is larger than 25 MB.\"}\n");
}

// The client is still sending when the server refuses: the answer must reach it rather than a reset.
TEST_F(HTTPServerTest, FarOverTheLimitStillGetsThe413) {
    auto server = startServer();
    const QString big = writeFile("big", 40'000'000);
    const ProcessResult result = runCurl({"-sS", "--max-time", "60", "-o", dir.filePath("body"), "-w", "%{http_code}",
                                          "-H", "Expect:", "--data-binary", "@" + big, url("/upload")});
    EXPECT_EQ(result.out, "413") << result.err.constData();
    QFile body(dir.filePath("body"));
    body.open(QIODevice::ReadOnly);
    EXPECT_EQ(body.readAll(), "{\"error\":\"The request is larger than 25 MB.\"}\n");
}

TEST_F(HTTPServerTest, ChunkedUploadFromCurl) {
    auto server = startServer();
    const QString file = writeFile("chunked", 3'000'000);
    const ProcessResult result = runCurl({"-sS", "--max-time", "60", "-H", "Transfer-Encoding: chunked",
                                          "--data-binary", "@" + file, url("/ipp/print?x=1")});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QJsonObject echoed = QJsonDocument::fromJson(result.out).object();
    EXPECT_EQ(echoed["bytes"].toInteger(), 3'000'000);
    EXPECT_EQ(echoed["path"].toString(), "/ipp/print");
    EXPECT_EQ(echoed["sum"].toString().toStdString(), fileChecksum(file));
}

TEST_F(HTTPServerTest, HalfClosedIncompleteRequestGetsNoAnswer) {
    auto server = startServer();
    RawClient client(log.port());
    client.send("POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
    client.shutdownWrite();
    EXPECT_EQ(client.readToEnd(), "");
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(HTTPServerTest, HalfClosedCompleteRequestIsAnswered) {
    auto server = startServer();
    RawClient client(log.port());
    client.send("POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
    client.shutdownWrite();
    const std::string answer = client.readToEnd();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << visibleBytes(answer);
    EXPECT_NE(answer.find("\"bytes\":3"), std::string::npos) << visibleBytes(answer);
}

TEST_F(HTTPServerTest, OnlyTheFirstOfTwoRequestsIsAnswered) {
    auto server = startServer();
    RawClient client(log.port());
    client.send("GET /first HTTP/1.1\r\n\r\nGET /second HTTP/1.1\r\n\r\n");
    const std::string answer = client.readToEnd();
    EXPECT_EQ(QByteArray::fromStdString(answer).count("HTTP/1.1 "), 1) << visibleBytes(answer);
    EXPECT_NE(answer.find("\"path\":\"/first\""), std::string::npos) << visibleBytes(answer);
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
}

QCoro::Task<HTTPResponse> gatedLargeAnswer(std::shared_ptr<Gate> gate, HTTPRequest) {
    gate->enterAndWait();
    co_return HTTPResponse::text(std::string(32 << 20, 'x'));
}

// Bytes the server never reads would turn a plain close into a reset that throws away the part of the answer
// still in the server's send queue. The answer must arrive whole all the same.
TEST_F(HTTPServerTest, LargeAnswerArrivesWholeAtAClientThatSentMoreThanItsRequest) {
    auto gate = std::make_shared<Gate>();
    auto server = startServer([gate](HTTPRequest request) { return gatedLargeAnswer(gate, std::move(request)); });
    RawClient client(log.port());
    client.send("GET /large HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(gate->waitUntilEntered());
    client.send(std::string(100'000, 'z'));
    gate->release();
    std::string answer;
    ASSERT_TRUE(pumpUntil(
        [&] {
            answer += client.readAvailable();
            QThread::usleep(200);
            return client.closedByServer();
        },
        std::chrono::seconds(60)));
    answer += client.readAvailable();
    const std::string head = "HTTP/1.1 200 OK\r\n";
    EXPECT_TRUE(answer.starts_with(head));
    EXPECT_EQ(answer.size() - answer.find("\r\n\r\n") - 4, std::size_t(32 << 20));
}

TEST_F(HTTPServerTest, MalformedRequestLineIsAnswered400) {
    auto server = startServer();
    RawClient client(log.port());
    client.send("GET /\r\n\r\n");
    EXPECT_EQ(client.readToEnd(), HTTPResponse::error(400, "That isn't an HTTP/1.1 request line.").serialized());
}

TEST_F(HTTPServerTest, StopWhileARequestIsInTheHandler) {
    auto gate = std::make_shared<Gate>();
    auto server = startServer([gate](HTTPRequest request) { return gatedEcho(gate, std::move(request)); });
    const QString address = url("/slow");

    QProcess curl;
    curl.start("curl", {"-sS", "--max-time", "30", "-w", " %{http_code}", address});
    ASSERT_TRUE(gate->waitUntilEntered());
    std::atomic<bool> closed = false;
    server->stop([&] { closed = true; });
    ASSERT_TRUE(pumpUntil([&] { return closed.load(); }));
    EXPECT_EQ(log.states().back(), HTTPServerState::stopped());
    // No longer accepting...
    EXPECT_EQ(runCurl({"-sS", "--max-time", "10", address}).exitCode, 7);
    // ...but the request in flight is still answered.
    gate->release();
    ASSERT_TRUE(curl.waitForFinished(30'000));
    EXPECT_TRUE(curl.readAllStandardOutput().endsWith(" 200"));
}

// The quick requests are answered where they are read, however long the others hold the handler thread; those
// others still wait for it.
TEST_F(HTTPServerTest, QuickRequestsAreAnsweredWhileTheHandlerThreadIsHeld) {
    auto gate = std::make_shared<Gate>();
    HTTPServerOptions options;
    options.quick = [](const HTTPRequest& request) { return request.path.starts_with("/quick"); };
    auto server = startServer(
        [gate](HTTPRequest request) {
            const bool quick = request.path.starts_with("/quick");
            return quick ? echo(std::move(request)) : gatedEcho(gate, std::move(request));
        },
        0, options);
    QProcess held;
    held.start("curl", {"-sS", "--max-time", "60", "-w", " %{http_code}", url("/held")});
    ASSERT_TRUE(gate->waitUntilEntered());
    QProcess waiting;
    waiting.start("curl", {"-sS", "--max-time", "60", "-w", " %{http_code}", url("/waiting")});
    for (const char* path : {"/quick", "/quick/again"}) {
        const ProcessResult quick = runCurl({"-sS", "--max-time", "30", "-w", " %{http_code}", url(path)});
        EXPECT_TRUE(quick.out.contains(QString("\"path\":\"%1\"").arg(path).toUtf8())) << quick.out.toStdString();
        EXPECT_TRUE(quick.out.endsWith(" 200")) << quick.out.toStdString();
    }
    EXPECT_NE(waiting.state(), QProcess::NotRunning);
    EXPECT_NE(held.state(), QProcess::NotRunning);
    gate->release();
    for (QProcess* curl : {&held, &waiting}) {
        ASSERT_TRUE(curl->waitForFinished(60'000));
        EXPECT_TRUE(curl->readAllStandardOutput().endsWith(" 200"));
    }
}

// A request whose client has reset before the handler thread came to it is never handled, and its place is free
// as soon as the client has gone, not once the handler thread is free again.
TEST_F(HTTPServerTest, ARequestWhoseClientResetBeforeItsTurnIsNeverHandled) {
    auto gate = std::make_shared<Gate>();
    auto handled = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    auto read = std::make_shared<std::vector<std::string>>();
    HTTPServerOptions options;
    options.maxConnections = 2;
    // Told of each request the queue has read (on the queue's thread); only "/quick" is answered there.
    options.quick = [read, mutex](const HTTPRequest& request) {
        std::lock_guard lock(*mutex);
        read->push_back(request.path);
        return request.path == "/quick";
    };
    auto server = startServer(
        [gate, handled, mutex](HTTPRequest request) {
            {
                std::lock_guard lock(*mutex);
                handled->push_back(request.path);
            }
            return request.path == "/first" ? gatedEcho(gate, std::move(request)) : echo(std::move(request));
        },
        0, options);
    auto readSoFar = [&] {
        std::lock_guard lock(*mutex);
        return *read;
    };
    // From addresses of their own: one address may hold only half of so small a table.
    RawClient first(log.port(), "127.0.0.2");
    first.send("GET /first HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(gate->waitUntilEntered());
    RawClient second(log.port(), "127.0.0.3");
    second.send("GET /second HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(pumpUntil([&] { return readSoFar().size() == 2; }));
    second.reset();
    // Both places were taken; one is free again once the server has heard of the reset.
    ASSERT_TRUE(pumpUntil([&] {
        RawClient quick(log.port());
        quick.send("GET /quick HTTP/1.1\r\n\r\n");
        return quick.readToEnd(std::chrono::seconds(2)).find("\"path\":\"/quick\"") != std::string::npos;
    }));
    gate->release();
    EXPECT_NE(first.readToEnd().find("\"path\":\"/first\""), std::string::npos);
    // The handler thread takes its work in order: once a later request is answered, the second's turn has passed.
    RawClient after(log.port());
    after.send("GET /after HTTP/1.1\r\n\r\n");
    EXPECT_NE(after.readToEnd().find("\"path\":\"/after\""), std::string::npos);
    std::lock_guard lock(*mutex);
    EXPECT_EQ(std::count(handled->begin(), handled->end(), "/second"), 0);
    EXPECT_EQ(std::count(handled->begin(), handled->end(), "/after"), 1);
}

TEST_F(HTTPServerTest, ServerDroppedWhileARequestIsInTheHandlerStillAnswersIt) {
    auto gate = std::make_shared<Gate>();
    auto server = startServer([gate](HTTPRequest request) { return gatedEcho(gate, std::move(request)); });
    QProcess curl;
    curl.start("curl", {"-sS", "--max-time", "30", "-w", " %{http_code}", url("/slow")});
    ASSERT_TRUE(gate->waitUntilEntered());
    server.reset();
    gate->release();
    ASSERT_TRUE(curl.waitForFinished(30'000));
    EXPECT_TRUE(curl.readAllStandardOutput().endsWith(" 200"));
    // The server's threads end through the main thread's event loop once the last connection has closed.
    pump();
}

} // namespace
