/*
 * Builds answers and turns them into the bytes sent. JSON answers funnel into the QJsonValue
 * overload of json(): busy() goes through error(), which goes through the map overload, so their
 * bodies end with a line feed. serialized() works from the finished fields, taking the status
 * line's words from reasonPhrase() and the length from the body.
 */
#include "PrintServer/HTTPResponse.h"

#include "PrintServer/JSONText.h"

#include <QJsonObject>
#include <QString>

namespace quillop {

HTTPResponse HTTPResponse::json(const QJsonValue& value, int status) {
    HTTPResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = compactJSON(value).value_or("{}") + "\n";
    return response;
}

HTTPResponse HTTPResponse::json(const std::map<std::string, std::string>& value, int status) {
    QJsonObject object;
    for (const auto& [name, text] : value) object.insert(QString::fromStdString(name), QString::fromStdString(text));
    // The object converts to a QJsonValue, so this calls the other overload, not itself.
    return json(object, status);
}

HTTPResponse HTTPResponse::error(int status, const std::string& text) {
    return json({{"error", text}}, status);
}

HTTPResponse HTTPResponse::busy(int retryAfterSeconds) {
    HTTPResponse response = error(503, "The server is busy. Try again later.");
    response.headers["Retry-After"] = std::to_string(retryAfterSeconds);
    return response;
}

HTTPResponse HTTPResponse::text(const std::string& text, int status) {
    HTTPResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = text;
    return response;
}

std::string HTTPResponse::serialized() const {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    if (contentType) out += "Content-Type: " + *contentType + "\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    // The length counts bytes, not characters: "é" in UTF-8 adds 2. The empty line ends the
    // headers, so the body must come straight after it.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

std::string HTTPResponse::reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        // Keeps the status line complete for a code not listed: 418 goes out as "HTTP/1.1 418
        // Status 418".
        return "Status " + std::to_string(status);
    }
}

} // namespace quillop
