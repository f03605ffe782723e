/*
 * Pins down the exact bytes of HTTP answers and the fields that the factory functions fill in. An
 * answer is made by a factory or by setting fields, then serialized into the status line, the
 * headers, a computed length, "Connection: close" and the body. The JSON and text tests look at
 * the body before that step, the others mostly at the serialized whole.
 */
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPResponse.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillop;

namespace {

// The length counts the line feed that ends the JSON: 24 bytes of object and 1 of line feed make
// 25. A change to the message changes the length too.
TEST(HTTPResponse, ErrorAnswerOnTheWire) {
    EXPECT_EQ(HTTPResponse::error(404, "Nothing here").serialized(), "HTTP/1.1 404 Not Found\r\n"
                                                                     "Content-Type: application/json\r\n"
                                                                     "Content-Length: 25\r\n"
                                                                     "Connection: close\r\n"
                                                                     "\r\n"
                                                                     "{\"error\":\"Nothing here\"}\n");
}

TEST(HTTPResponse, BusyTellsWhenToTryAgain) {
    // The argument appears only in Retry-After; the message stays general. Its body has 48 bytes
    // of JSON and a line feed, hence 49.
    EXPECT_EQ(HTTPResponse::busy(5).serialized(), "HTTP/1.1 503 Service Unavailable\r\n"
                                                  "Content-Type: application/json\r\n"
                                                  "Retry-After: 5\r\n"
                                                  "Content-Length: 49\r\n"
                                                  "Connection: close\r\n"
                                                  "\r\n"
                                                  "{\"error\":\"The server is busy. Try again later.\"}\n");
}

TEST(HTTPResponse, HeadersInByteOrderAfterTheContentType) {
    HTTPResponse response;
    response.status = 204;
    // Names that differ only in case stay two headers, and capitals sort first: B is 0x42, a is
    // 0x61, b is 0x62.
    response.headers = {{"b", "1"}, {"B", "2"}, {"a", "3"}};
    // No content type was set, so its line is left out altogether, while the length is written
    // even for an empty body.
    EXPECT_EQ(response.serialized(), "HTTP/1.1 204 No Content\r\nB: 2\r\na: 3\r\nb: 1\r\n"
                                     "Content-Length: 0\r\nConnection: close\r\n\r\n");
}

// The last two rows have no phrase of their own and fall back to "Status" and the number.
TEST(HTTPResponse, ReasonPhrases) {
    const std::pair<int, const char*> table[] = {
        {100, "Continue"},
        {200, "OK"},
        {204, "No Content"},
        {400, "Bad Request"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {413, "Content Too Large"},
        {500, "Internal Server Error"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {201, "Status 201"},
        {418, "Status 418"},
    };
    for (const auto& [status, phrase] : table) EXPECT_EQ(HTTPResponse::reasonPhrase(status), phrase) << status;
    HTTPResponse created;
    created.status = 201;
    EXPECT_TRUE(created.serialized().starts_with("HTTP/1.1 201 Status 201\r\n"));
}

TEST(HTTPResponse, JSONIsCompactSortedWithSlashesAndALineFeed) {
    // 0.125 is an exact binary fraction, so its printed form leaves no doubt about rounding. The
    // default QJsonValue is null, not undefined, and is written out as null.
    QJsonObject object{{"zeta", "a/b"}, {"Alpha", 1}, {"mid", QJsonArray{true, 0.125, "é\n\"\\"}}, {"n", QJsonValue()}};
    const HTTPResponse response = HTTPResponse::json(object, 201);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.contentType, "application/json");
    EXPECT_TRUE(response.headers.empty());
    EXPECT_EQ(response.body, "{\"Alpha\":1,\"mid\":[true,0.125,\"é\\n\\\"\\\\\"],\"n\":null,\"zeta\":\"a/b\"}\n");
}

// JSON has no infinity, NaN or undefined. One such value, even deep inside an array, turns the
// whole body into an empty object, while the status asked for is kept.
TEST(HTTPResponse, UnencodableJSONIsAnEmptyObject) {
    const double infinity = std::numeric_limits<double>::infinity();
    for (const QJsonValue& value : {QJsonValue(QJsonObject{{"x", QJsonArray{infinity}}}), QJsonValue(std::nan("")),
                                    QJsonValue(QJsonValue::Undefined)}) {
        const HTTPResponse response = HTTPResponse::json(value, 500);
        EXPECT_EQ(response.body, "{}\n");
        EXPECT_EQ(response.status, 500);
    }
    // A bare string is a good JSON text, so the fallback must not catch values merely for being
    // neither object nor array.
    EXPECT_EQ(HTTPResponse::json(QJsonValue("plain")).body, "\"plain\"\n");
}

// Unlike JSON, text gets no line feed added: the one given stays the only one.
TEST(HTTPResponse, TextIsTheBytesAsGiven) {
    const HTTPResponse response = HTTPResponse::text("hi ›\n", 200);
    EXPECT_EQ(response.contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(response.body, "hi ›\n");
    EXPECT_TRUE(response.headers.empty());
}

} // namespace
