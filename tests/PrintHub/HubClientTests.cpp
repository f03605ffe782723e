/*
 * Sends real HTTP and TLS requests from HubClient to a small server on this machine, and checks
 * what arrives there and what the client makes of the replies. Each test starts a FakeHub, gives
 * it a handler, builds a client for its port and runs one call to its end with wait() or
 * failure(), which hand back the result or the HubError. The hub keeps its requests in order, so
 * tests can also prove that something was not sent. The TLS tests reach one server under two host
 * names to play a move. Only the idle timeout test replaces real time with a virtual clock.
 */
#include "PrintHub/HubClient.h"
#include "PrintHub/URLSessionTransport.h"
#include "PrintHub/support/FakeHub.h"
#include "PrintHub/support/RealTime.h"
#include "PrintHub/support/TestCA.h"
#include "Runtime/VirtualClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;

namespace {

// The smallest readable answer to a check: both lists have to be there, as the "unreadable
// success" case below shows.
const QByteArray checkAnswer = R"({"ready":[],"waiting":[]})";

// For calls that should succeed. A HubError passes through and ends the calling test.
template <typename T> T wait(QCoro::Task<T> task) {
    return runReal(std::move(task));
}

// The HubError that the task fails with; a test failure when it succeeds.
template <typename T> std::optional<HubError> failure(QCoro::Task<T> task) {
    // Only HubError is caught; any other exception goes on to the test. After an unexpected
    // success the result is empty, so callers check it before they look inside.
    try {
        runReal(std::move(task));
    } catch (const HubError& error) {
        return error;
    }
    ADD_FAILURE() << "the request succeeded";
    return std::nullopt;
}

// Every client gets a session and transport of its own, so nothing is shared between the clients
// of one test. Pass no token for linking, and the test authority's configuration to reach a TLS
// hub.
HubClient client(const std::string& hub, std::optional<std::string> token = "secret-token",
                 QSslConfiguration tls = QSslConfiguration::defaultConfiguration()) {
    return HubClient{hub, std::move(token),
                     std::make_shared<URLSessionTransport>(std::make_shared<HubSession>(std::move(tls)))};
}

// Plain HTTP is accepted for this machine's own address; the test with another host below shows
// the refusal.
std::string local(const FakeHub& hub, const char* path = "") {
    return "http://127.0.0.1:" + std::to_string(hub.port()) + path;
}

TEST(HubClient, SendsEachRequestWithItsMethodPathTokenAndBody) {
    FakeHub hub;
    hub.setHandler([](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target.endsWith("/check")) return {200, checkAnswer};
        if (r.target.endsWith("/claim") || r.target.endsWith("/png")) return {200, "PNGDATA"};
        if (r.target.endsWith("/decide")) return {200, R"({"ready":2})"};
        if (r.target.endsWith("/link"))
            return {200, R"({"token":"new","person":{"name":"Ann","handle":"ann"},"hub":"https://h.example"})"};
        return {204, ""};
    });
    // The base path must stay in front of every endpoint, as the expected targets below spell out.
    HubClient linked = client(local(hub, "/base"));
    wait(linked.check("1.2", std::vector<HubListedPrinter>{}));
    // The identifier must remain one path segment: the space becomes %20 and the slash %2F. The
    // dots can stay, because the segment is not ".." as a whole.
    EXPECT_EQ(wait(linked.claim("p 1/..")), HubBytes({'P', 'N', 'G', 'D', 'A', 'T', 'A'}));
    wait(linked.png("p1"));
    // The network layer would collapse a ".." segment into another endpoint: such a print cannot be asked for.
    auto dots = failure(linked.png(".."));
    // This call fails before anything is sent, which is why the hub counts seven requests below
    // and not eight.
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->kind(), HubError::Kind::unreachable);
    wait(linked.report("p1", HubOutcome::failed, std::string("jammed")));
    EXPECT_EQ(wait(linked.decide("p1", HubDecision::print)), 2);
    wait(linked.unlink());
    // Linking uses a second client with no token and no base path, so its request differs from the
    // others in both.
    HubLinked answer = wait(client(local(hub), std::nullopt).link("CODE", "Mac", "1.2", std::nullopt));
    EXPECT_EQ(answer.token, "new");

    const auto& r = hub.requests();
    ASSERT_EQ(r.size(), 7u);
    const std::pair<const char*, const char*> expected[] = {
        {"POST", "/base/api/device/check"},
        {"POST", "/base/api/device/prints/p%201%2F../claim"},
        {"GET", "/base/api/device/prints/p1/png"},
        {"POST", "/base/api/device/prints/p1/result"},
        {"POST", "/base/api/device/prints/p1/decide"},
        {"DELETE", "/base/api/device"},
        {"POST", "/api/device/link"},
    };
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].method, expected[i].first) << i;
        EXPECT_EQ(r[i].target, expected[i].second) << i;
        // The linked client sends its token on every request; the link client has none to send.
        if (i < 6)
            EXPECT_EQ(r[i].headers.value("authorization"), "Bearer secret-token") << i;
        else
            EXPECT_FALSE(r[i].headers.contains("authorization"));
    }
    // Bodies go as JSON; requests without one carry no content type.
    for (std::size_t i : {0u, 3u, 4u, 6u}) EXPECT_EQ(r[i].headers.value("content-type"), "application/json") << i;
    for (std::size_t i : {1u, 2u, 5u}) EXPECT_FALSE(r[i].headers.contains("content-type")) << i;
    // An empty list of printers is sent as an empty array and not left out.
    EXPECT_EQ(QJsonDocument::fromJson(r[0].body).object(),
              (QJsonObject{{"appVersion", "1.2"}, {"printers", QJsonArray()}}));
    EXPECT_EQ(QJsonDocument::fromJson(r[3].body).object(), (QJsonObject{{"outcome", "failed"}, {"error", "jammed"}}));
    // Linking without a list of printers leaves the member out altogether.
    EXPECT_EQ(QJsonDocument::fromJson(r[6].body).object(),
              (QJsonObject{{"code", "CODE"}, {"name", "Mac"}, {"appVersion", "1.2"}}));
}

struct StatusCase {
    const char* what;
    int status;
    QByteArray body;
    // Chooses the call: link without a token when true, check with one when false. The same status
    // can mean different things, as 410 does.
    bool linking;
    HubError error;
};

TEST(HubClient, MapsEveryStatusToItsError) {
    // The hub's own error text is used when the body is an object whose members are all strings; a
    // single number member is enough to fall back to the general sentence. 401 and 409 give the
    // same error for both calls, while 410 means an expired link only when linking. The temporary
    // redirects are refused with their own status.
    const StatusCase cases[] = {
        {"error text", 500, R"({"error":"Hub is down"})", false, HubError::refused(500, "Hub is down")},
        {"texts only", 503, R"({"error":"Busy","detail":"later"})", false, HubError::refused(503, "Busy")},
        {"a number member", 500, R"({"error":"Hub is down","code":7})", false,
         HubError::refused(500, "The hub answered 500.")},
        {"empty object", 500, "{}", false, HubError::refused(500, "The hub answered 500.")},
        {"no error member", 400, R"({"message":"x"})", false, HubError::refused(400, "The hub answered 400.")},
        {"not JSON", 502, "<html>bad gateway</html>", false, HubError::refused(502, "The hub answered 502.")},
        {"unlinked", 401, "{}", false, HubError::unlinked()},
        {"gone", 409, "{}", false, HubError::gone()},
        {"410 on check-in", 410, "{}", false, HubError::refused(410, "The hub answered 410.")},
        {"410 on linking", 410, "{}", true, HubError::linkExpired()},
        {"409 on linking", 409, "{}", true, HubError::gone()},
        {"401 on linking", 401, "{}", true, HubError::unlinked()},
        {"302", 302, "", false, HubError::refused(302, "The hub answered 302.")},
        {"303", 303, "", false, HubError::refused(303, "The hub answered 303.")},
        {"307", 307, "", false, HubError::refused(307, "The hub answered 307.")},
        {"unreadable success", 200, R"({"ready":[]})", false, HubError::unreachable("an answer it couldn't read")},
    };
    FakeHub hub;
    const StatusCase* current = nullptr;
    // The handler reads the current case through a reference, so the pointer must be set before
    // each request. Every reply names a location, so the redirects here are refused for their
    // status and not for want of a target.
    hub.setHandler([&](const FakeHub::Request&) {
        return FakeHub::Reply{current->status, current->body, {{"Location", "/api/device/check"}}};
    });
    for (const auto& c : cases) {
        current = &c;
        auto error = c.linking ? failure(client(local(hub), std::nullopt).link("C", "Mac", "1", std::nullopt))
                               : failure(client(local(hub)).check("1", std::vector<HubListedPrinter>{}));
        // The message is read only when there is an error, so an unexpected success is still
        // printed with its case.
        EXPECT_EQ(error, c.error) << c.what << ": " << (error ? error->message() : "");
    }
}

TEST(HubClient, EmptySuccessAnswersAreEnoughForReportAndUnlink) {
    FakeHub hub;
    // Neither call needs anything from the body, so an empty one must not be treated as unreadable
    // JSON.
    hub.setHandler([](const FakeHub::Request&) { return FakeHub::Reply{204, ""}; });
    wait(client(local(hub)).report("p", HubOutcome::printed, std::nullopt));
    wait(client(local(hub)).unlink());
    EXPECT_EQ(hub.requests().size(), 2u);
}

TEST(HubClient, RefusesPlainHttpToAnotherHostAndSaysWhyItCouldNotReach) {
    // The address lies in a range reserved for documentation, so the test depends on no real host.
    // The token would otherwise travel unencrypted.
    auto error = failure(client("http://192.0.2.1:9").unlink());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HubError::Kind::unreachable);

    // Nothing listens on a port just released.
    quint16 port;
    {
        // The inner block ends the server and frees its port, so the number has to be read while
        // the server lives.
        FakeHub closed;
        port = closed.port();
    }
    auto refused = failure(client("http://127.0.0.1:" + std::to_string(port)).unlink());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), HubError::Kind::unreachable);
    // The prefix is fixed, and the reason after it comes from the network layer, so only the
    // prefix is compared.
    EXPECT_TRUE(refused->message().starts_with("Couldn't reach the hub: ")) << refused->message();
}

std::string secure(const FakeHub& hub, const char* host = "localhost") {
    return std::string("https://") + host + ":" + std::to_string(hub.port());
}

TEST(HubClientTLS, VerifiesTheHubAgainstTrustedAuthoritiesOnly) {
    FakeHub hub(TestCA::shared().serverConfiguration());
    hub.setHandler([](const FakeHub::Request&) { return FakeHub::Reply{200, checkAnswer}; });
    HubCheck check = wait(client(secure(hub), "t", TestCA::shared().clientConfiguration()).check("1", std::nullopt));
    // Without a redirect there is no new address to report.
    EXPECT_FALSE(check.movedTo);

    // The default configuration does not know the test authority, so the handshake fails. The
    // request count stays at one: neither the request nor its token got through to the hub.
    auto untrusted = failure(client(secure(hub)).check("1", std::nullopt));
    ASSERT_TRUE(untrusted);
    EXPECT_EQ(untrusted->kind(), HubError::Kind::unreachable);
    EXPECT_EQ(hub.requests().size(), 1u);
}

TEST(HubClientTLS, FollowsAPermanentMoveWithTheTokenAndReportsTheNewAddress) {
    FakeHub hub(TestCA::shared().serverConfiguration());
    const std::string moved = secure(hub, "127.0.0.1");
    hub.setHandler([&](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.headers.value("host").startsWith("localhost"))
            return {301, "", {{"Location", QByteArray::fromStdString(moved) + "/base/api/device/check"}}};
        return {200, checkAnswer};
    });
    HubClient c = client(secure(hub) + "/base", "tok", TestCA::shared().clientConfiguration());
    HubCheck check = wait(c.check("1", std::nullopt));
    // The endpoint's path is taken off the final address but the base path stays, so the result
    // can serve as the hub's address from now on.
    EXPECT_EQ(check.movedTo, moved + "/base");
    ASSERT_EQ(hub.requests().size(), 2u);
    EXPECT_EQ(hub.requests()[1].headers.value("authorization"), "Bearer tok");
    // Many HTTP clients turn a POST into a GET after a 301. Here the method and body must survive,
    // or the moved hub would get no check-in.
    EXPECT_EQ(hub.requests()[1].method, "POST");
    EXPECT_EQ(hub.requests()[1].body, hub.requests()[0].body);
}

struct RedirectCase {
    const char* what;
    int status;
    std::string location;
    // The refused reply keeps the status of the redirect itself, so this equals the status in
    // every case below.
    int expectedStatus;
};

TEST(HubClientTLS, RefusesRedirectsThatAreNotPermanentMovesOfTheSameEndpoint) {
    FakeHub hub(TestCA::shared().serverConfiguration());
    const std::string other = secure(hub, "127.0.0.1");
    // Each case breaks one condition for following a redirect: the endpoint's path stays the same,
    // the connection stays encrypted, and the status is a permanent one. A relative location is
    // held to the same rule about the path.
    const RedirectCase cases[] = {
        {"308 to another path", 308, other + "/api/device/elsewhere", 308},
        {"301 to plain http", 301, "http://127.0.0.1:" + std::to_string(hub.port()) + "/api/device/check", 301},
        {"302 to the same path", 302, other + "/api/device/check", 302},
        {"307 to the same path", 307, other + "/api/device/check", 307},
        {"relative 301 to another path", 301, "/api/device/other", 301},
    };
    const RedirectCase* current = nullptr;
    hub.setHandler([&](const FakeHub::Request&) {
        return FakeHub::Reply{current->status, "", {{"Location", QByteArray::fromStdString(current->location)}}};
    });
    for (const auto& c : cases) {
        current = &c;
        // Requests add up over the cases, so each is compared with its own starting count. One
        // more request means the redirect's target was never asked.
        const std::size_t before = hub.requests().size();
        auto error = failure(client(secure(hub), "t", TestCA::shared().clientConfiguration()).check("1", std::nullopt));
        EXPECT_EQ(error,
                  HubError::refused(c.expectedStatus, "The hub answered " + std::to_string(c.expectedStatus) + "."))
            << c.what;
        EXPECT_EQ(hub.requests().size(), before + 1) << c.what;
    }
}

TEST(HubClientTLS, AnEndlessChainOfMovesStopsAfterSixteenHops) {
    FakeHub hub(TestCA::shared().serverConfiguration());
    // Each hop alone would be allowed, as it keeps to HTTPS and the same path, so only the limit
    // can end the chain.
    int hops = 0;
    hub.setHandler([&](const FakeHub::Request& r) {
        ++hops;
        // Back and forth between two names of the same server, always to the same path.
        const char* next = r.headers.value("host").startsWith("localhost") ? "127.0.0.1" : "localhost";
        return FakeHub::Reply{
            301, "", {{"Location", QByteArray::fromStdString(secure(hub, next)) + "/api/device/check"}}};
    });
    auto error = failure(client(secure(hub), "t", TestCA::shared().clientConfiguration()).check("1", std::nullopt));
    EXPECT_EQ(error, HubError::refused(301, "The hub answered 301."));
    // The first request plus one for each redirect followed. The 301 that comes after the last
    // allowed hop is returned as the answer and refused like any other.
    EXPECT_EQ(hops, 1 + URLSessionTransport::maximumRedirects);
}

TEST(HubClientTLS, SameHostInOtherLettersOrWithAnExplicitPortCounts) {
    FakeHub hub(TestCA::shared().serverConfiguration());
    hub.setHandler([](const FakeHub::Request&) { return FakeHub::Reply{200, checkAnswer}; });
    const auto tls = TestCA::shared().clientConfiguration();
    // Host names ignore case, so an address that comes back in lower case must not be taken for a
    // move. The explicit port must not look like one either.
    EXPECT_FALSE(wait(client(secure(hub, "LocalHost"), "t", tls).check("1", std::nullopt)).movedTo);
}

// The client is taken by value, so the coroutine owns it while suspended. The other two are
// references, so the caller must keep them alive until done is set, which happens on success and
// failure alike.
QCoro::Task<> expectTimeout(HubClient c, std::optional<HubError>& error, bool& done) {
    try {
        co_await c.unlink();
    } catch (const HubError& e) {
        error = e;
    }
    done = true;
}

TEST(HubClient, ARequestThatStaysIdleForThirtySecondsFails) {
    FakeHub hub;
    // The last member keeps the reply from completing the request, so only the passing of time can
    // end it.
    hub.setHandler([](const FakeHub::Request&) { return FakeHub::Reply{200, "", {}, true}; });
    VirtualClock clock;
    // The session counts idle time on the virtual clock while the sockets run in real time, so the
    // test has to drive both.
    HubClient c{local(hub), "t",
                std::make_shared<URLSessionTransport>(
                    std::make_shared<HubSession>(QSslConfiguration::defaultConfiguration(), &clock))};
    std::optional<HubError> error;
    bool done = false;
    auto task = expectTimeout(c, error, done);
    // Runs the real event loop until the hub has the request. Time moves only after that, so the
    // idle period is measured on a request that is truly under way.
    pumpUntil([&] { return !hub.requests().empty(); });
    ASSERT_EQ(hub.requests().size(), 1u);
    clock.advance(seconds(29));
    // Gives a timer that fired too early the chance to finish the task; without this the check
    // below could pass without proving anything.
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    // Brings the total to 29 + 1 = 30 seconds, the exact limit.
    clock.advance(seconds(1));
    pumpUntil([&] { return done; });
    EXPECT_EQ(error, HubError::unreachable("The request timed out."));
}

} // namespace
