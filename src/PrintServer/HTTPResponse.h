#pragma once

#include <QJsonValue>

#include <map>
#include <optional>
#include <string>

namespace quillop {

// One HTTP answer. Every answer closes its connection.
struct HTTPResponse {
    int status = 200;
    // Written as the Content-Type header when present.
    std::optional<std::string> contentType;
    // Further header lines, names written as given, in ascending byte order of their names.
    std::map<std::string, std::string> headers;
    std::string body;

    // A JSON answer: compact, keys sorted, "/" unescaped, then a line feed; "{}" and a line feed when the value
    // cannot be encoded (a number that is not finite, an undefined value).
    static HTTPResponse json(const QJsonValue& value, int status = 200);
    static HTTPResponse json(const std::map<std::string, std::string>& value, int status = 200);
    // The JSON object {"error": text}.
    static HTTPResponse error(int status, const std::string& text);
    // 503 with Retry-After: the server has no room for the request now, and a client may send it again after
    // `retryAfterSeconds`.
    static HTTPResponse busy(int retryAfterSeconds);
    // UTF-8 plain text, exactly as given.
    static HTTPResponse text(const std::string& text, int status = 200);

    // The whole answer as it goes on the wire.
    std::string serialized() const;
    static std::string reasonPhrase(int status);

    bool operator==(const HTTPResponse&) const = default;
};

} // namespace quillop
