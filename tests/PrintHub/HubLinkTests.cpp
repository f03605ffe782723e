/*
 * Checks the address rules of the hub client, from raw text to a request that may follow a
 * redirect. HubURL splits an address without changing its parts, hubBaseURL decides whether one
 * can serve as a hub, and HubLink::parse holds the hub named inside a link to rules of the same
 * kind. The redirect tests then compare a first request with a proposed one, and movedHubAddress
 * turns the address that answered back into a base address. Cases sit mainly in tables where
 * nullopt or false means refused, and the tests share no state.
 */
#include "PrintHub/HubLink.h"
#include "PrintHub/HubRedirect.h"
#include "PrintHub/HubURL.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// Splitting neither lowers case nor decodes. If %2F in the path were decoded it would turn into a
// separator, and text() could no longer give back the same address.
TEST(HubURL, KeepsEveryPartAsWritten) {
    auto url = HubURL::split("HTTPS://User:pw@Example.COM:8443/a%2Fb/?x=1&y#Frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "HTTPS");
    EXPECT_EQ(url->user, "User:pw");
    EXPECT_EQ(url->host, "Example.COM");
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->path, "/a%2Fb/");
    EXPECT_EQ(url->query, "x=1&y");
    EXPECT_EQ(url->fragment, "Frag");
    EXPECT_EQ(url->text(), "HTTPS://User:pw@Example.COM:8443/a%2Fb/?x=1&y#Frag");

    // The brackets are dropped from the host and put back by text(); without them the colons of
    // ::1 would run into the port.
    auto v6 = HubURL::split("http://[::1]:8080/x");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->text(), "http://[::1]:8080/x");
}

TEST(HubURL, RefusesTextOutsideTheSyntax) {
    // Each text breaks one rule: a space in the host, an escape that isn't hex, a port above
    // 65535, letters in a port, an unclosed bracket, a scheme that starts with a digit, and angle
    // brackets in the host.
    for (const char* text : {"https://exa mple.com/", "https://example.com/%zz", "https://example.com:99999/",
                             "https://example.com:12ab/", "https://[::1/", "1https://x/", "https://ex<ample>.com"})
        EXPECT_FALSE(HubURL::split(text)) << text;
}

TEST(HubURL, QueryItemsAreDecodedAndAnItemWithoutEqualsHasNoValue) {
    auto url = HubURL::split("quillop://link?hub=https%3A%2F%2Fh.example&code&x=a%20b&code=2");
    ASSERT_TRUE(url);
    auto items = url->queryItems();
    ASSERT_TRUE(items);
    // Both code items are kept, in the order written, so choosing between duplicates is left to
    // the caller. The size is asserted because the next lines index into the list.
    ASSERT_EQ(items->size(), 4u);
    EXPECT_EQ((*items)[0], (HubURL::QueryItem{"hub", "https://h.example"}));
    EXPECT_EQ((*items)[1], (HubURL::QueryItem{"code", std::nullopt}));
    EXPECT_EQ((*items)[2], (HubURL::QueryItem{"x", "a b"}));
    // An address without a query gives no list at all, which differs from an empty one.
    EXPECT_FALSE(HubURL::split("quillop://link")->queryItems());
}

TEST(HubURL, SegmentEncodingLeavesNoSeparatorsOrDotSegments) {
    EXPECT_EQ(percentEncodedSegment("abc-_~XYZ09"), "abc-_~XYZ09");
    // Dots are escaped although a URL allows them in a path, so an id of ".." can't climb to
    // another endpoint.
    EXPECT_EQ(percentEncodedSegment("../claim"), "%2E%2E%2Fclaim");
    EXPECT_EQ(percentEncodedSegment("a b?c#d%"), "a%20b%3Fc%23d%25");
    // Escaping works on UTF-8 bytes: this one letter is the two bytes C3 A9, so it gives two
    // escapes.
    EXPECT_EQ(percentEncodedSegment("é"), "%C3%A9");
}

struct BaseCase {
    const char* text;
    std::optional<std::string> base;
};

TEST(HubBaseURL, AcceptsHttpsAndLocalPlainHttpOnly) {
    const BaseCase cases[] = {
        {"https://hub.example", "https://hub.example"},
        {"https://hub.example:8443/base//", "https://hub.example:8443/base"},
        {"https://hub.example/", "https://hub.example"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://127.0.0.1/x/", "http://127.0.0.1/x"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://127.0.0.2:8080", std::nullopt},
        {"http://hub.example", std::nullopt},
        {"http://LOCALHOST:8080", std::nullopt},
        {"HTTPS://hub.example", std::nullopt},
        {"https://user@hub.example", std::nullopt},
        {"https://hub.example?x=1", std::nullopt},
        {"https://hub.example#top", std::nullopt},
        {"https:///path", std::nullopt},
        {"hub.example", std::nullopt},
        {"ftp://hub.example", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(hubBaseURL(c.text), c.base) << c.text;
}

struct LinkCase {
    const char* url;
    std::optional<HubLink> link;
};

// The scheme matches in any case, but the host "link" and the item names don't. With code=A&code=B
// the first one counts, and unknown items are skipped. The hub value is decoded before it is
// checked, so https%3A%2F%2Fhub.example%3Fq%3D1 becomes an address with a query and is refused.
TEST(HubLink, ParsesOnlyValidLinks) {
    const LinkCase cases[] = {
        {"quillop://link?code=ABC&hub=https%3A%2F%2Fhub.example", HubLink{"https://hub.example", "ABC"}},
        {"QUILLOP://link?hub=https://hub.example:8443/base//&code=x1", HubLink{"https://hub.example:8443/base", "x1"}},
        {"quillop://link?code=A&code=B&hub=http://localhost:3000&other=1", HubLink{"http://localhost:3000", "A"}},
        {"quillop://LINK?code=A&hub=https://hub.example", std::nullopt},
        {"quillop://link?code=&hub=https://hub.example", std::nullopt},
        {"quillop://link?code&hub=https://hub.example", std::nullopt},
        {"quillop://link?Code=A&hub=https://hub.example", std::nullopt},
        {"quillop://link?code=A", std::nullopt},
        {"quillop://link?code=A&hub", std::nullopt},
        {"quillop://link?code=A&hub=http://hub.example", std::nullopt},
        {"quillop://link?code=A&hub=http://127.0.0.2", std::nullopt},
        {"quillop://link?code=A&hub=https://u@hub.example", std::nullopt},
        {"quillop://link?code=A&hub=https%3A%2F%2Fhub.example%3Fq%3D1", std::nullopt},
        {"quillop://link", std::nullopt},
        {"other://link?code=A&hub=https://hub.example", std::nullopt},
        {"link?code=A&hub=https://hub.example", std::nullopt},
    };
    // The index comes from pointer arithmetic, which works because c is a reference into the
    // array; a copy would give a meaningless number.
    for (const auto& c : cases) EXPECT_EQ(HubLink::parse(c.url), c.link) << "case " << (&c - cases);
}

// Passing nullopt for auth leaves the header off altogether, instead of sending an empty one.
HubRequest request(std::string method, std::string url, std::optional<std::string> auth = "Bearer t") {
    HubRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    if (auth) r.setHeader("Authorization", *auth);
    return r;
}

struct LinkRedirectCase {
    int status;
    const char* proposedMethod;
    const char* proposedURL;
    bool followed;
};

// Host and port may change, while method, path and query must stay the same. They are compared as
// text: %63heck decodes to check, yet it is refused. 302, 303 and 307 are temporary moves, so they
// are not followed even when the address fits.
TEST(PermanentRedirect, FollowsOnlyPermanentMovesOfTheSameEndpointOverHttps) {
    const HubRequest first = request("POST", "https://hub.example/api/device/check?a=1");
    const LinkRedirectCase cases[] = {
        {301, "POST", "https://new.example/api/device/check?a=1", true},
        {308, "POST", "https://new.example:9443/api/device/check?a=1", true},
        {302, "POST", "https://new.example/api/device/check?a=1", false},
        {303, "POST", "https://new.example/api/device/check?a=1", false},
        {307, "POST", "https://new.example/api/device/check?a=1", false},
        {308, "POST", "https://new.example/api/device/other?a=1", false},
        {301, "POST", "https://new.example/api/device/check", false},
        {301, "POST", "https://new.example/api/device/check?a=2", false},
        {301, "POST", "http://new.example/api/device/check?a=1", false},
        {301, "POST", "HTTPS://new.example/api/device/check?a=1", false},
        {301, "GET", "https://new.example/api/device/check?a=1", false},
        {301, "POST", "https://new.example/api/device/%63heck?a=1", false},
    };
    for (const auto& c : cases) {
        // The proposed request carries a different token, so the check below can tell which of the
        // two came through.
        HubRequest proposed = request(c.proposedMethod, c.proposedURL, "Bearer other");
        auto followed = permanentRedirect(first, proposed, c.status);
        EXPECT_EQ(followed.has_value(), c.followed) << c.status << " " << c.proposedURL;
        if (followed) {
            EXPECT_EQ(followed->url, c.proposedURL);
            // The lower-case name also shows that header lookup ignores case.
            EXPECT_EQ(followed->header("authorization"), "Bearer t");
        }
    }
}

TEST(PermanentRedirect, CarriesNoTokenWhenTheFirstRequestHadNoneAndNeverLeavesPlainHttp) {
    HubRequest first = request("POST", "https://hub.example/api/device/link", std::nullopt);
    // The proposed request does carry the helper's default token; the result must still have none,
    // because the token is taken from the first request.
    auto followed = permanentRedirect(first, request("POST", "https://b.example/api/device/link"), 301);
    ASSERT_TRUE(followed);
    EXPECT_FALSE(followed->header("Authorization"));

    // A first request over plain http is not moved, even to https with the same path.
    HubRequest local = request("POST", "http://localhost:1/api/device/check");
    EXPECT_FALSE(permanentRedirect(local, request("POST", "https://localhost:2/api/device/check"), 301));
}

// answered is the address the reply came from, hub is the base address in use, and moved is the
// new base, or nullopt when nothing is to be reported.
struct MoveCase {
    std::optional<std::string> answered;
    const char* hub;
    std::optional<std::string> moved;
};

TEST(MovedHubAddress, ReportsAnotherHostOrPortOverHttps) {
    const MoveCase cases[] = {
        {std::nullopt, "https://hub.example", std::nullopt},
        {"https://hub.example/api/device/check", "https://hub.example", std::nullopt},
        {"https://HUB.Example/api/device/check", "https://hub.example", std::nullopt},
        {"https://new.example/base/api/device/check", "https://hub.example/base", "https://new.example/base"},
        {"https://New.Example:9443/api/device/check", "https://hub.example", "https://new.example:9443"},
        {"https://hub.example:443/api/device/check", "https://hub.example", "https://hub.example:443"},
        {"https://hub.example/api/device/check", "https://hub.example:443", "https://hub.example"},
        {"http://new.example/api/device/check", "https://hub.example", std::nullopt},
        {"http://127.0.0.1:9/api/device/check", "http://localhost:8", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(movedHubAddress(c.answered, c.hub), c.moved) << c.answered.value_or("-");
}

} // namespace
