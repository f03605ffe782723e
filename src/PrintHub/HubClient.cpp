/*
 * Sends every hub request along one path: an operation picks the method, path and JSON body,
 * sendRequest adds the headers and awaits the transport, and the status decides between a body and
 * a HubError. Answers that carry data are then decoded, and one that can't be decoded counts as
 * unreachable. The public methods are thin wrappers that pass a copy of the client to free
 * coroutines. These take their parameters by value, so the copies live in the coroutine's frame
 * and stay valid across each suspension, even if the original client is gone by then.
 */
#include "PrintHub/HubClient.h"

#include "PrintHub/HubJson.h"
#include "PrintHub/HubRedirect.h"
#include "PrintHub/HubURL.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quillop {

namespace {

// The hub's "error" text when the body is a non-empty JSON object of texts with that member.
std::string refusalMessage(int status, const HubBytes& body) {
    const std::string generated = "The hub answered " + std::to_string(status) + ".";
    QJsonParseError error{};
    auto document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return generated;
    const QJsonObject object = document.object();
    if (object.isEmpty()) return generated;
    // One member that isn't text rejects the whole object. With status 500, {"error":"Busy"} gives
    // "Busy", but {"error":"Busy","code":3} gives "The hub answered 500."
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!it.value().isString()) return generated;
    if (!object.contains("error")) return generated;
    return object.value("error").toString().toStdString();
}

// Takes the value out of the decoder's result; whatever else the result holds is replaced by one
// fixed reason.
template <typename T> T decoded(HubDecoded<T> result) {
    if (auto* value = std::get_if<T>(&result)) return std::move(*value);
    throw HubError::unreachable("an answer it couldn't read");
}

// The transport's answer; its failures other than a HubError become unreachable, with their text.
QCoro::Task<HubResponse> transported(std::shared_ptr<HubTransport> transport, HubRequest request) {
    try {
        auto sending = transport->send(std::move(request));
        HubResponse response = co_await sending;
        co_return response;
    } catch (const HubError&) {
        // HubError is itself a std::exception, so without this handler the next one would wrap it
        // and its kind would be lost.
        throw;
    } catch (const std::exception& failure) {
        throw HubError::unreachable(failure.what());
    }
}

QCoro::Task<HubClient::Sent> sendRequest(HubClient client, std::string method, std::string path,
                                         std::optional<HubBytes> body, std::optional<HubError> on410) {
    HubRequest request;
    request.method = method;
    // The slash is added here, so hub must not end with one and path must not begin with one.
    request.url = client.hub + "/" + path;
    if (client.token) request.setHeader("Authorization", "Bearer " + *client.token);
    if (body) {
        request.body = std::move(body);
        request.setHeader("Content-Type", "application/json");
    }
    auto sending = transported(client.transport, std::move(request));
    HubResponse response = co_await sending;
    const int status = response.status;
    if (status >= 200 && status <= 299) co_return HubClient::Sent{std::move(response.body), response.url};
    // Without on410 a 410 falls through to the general refusal and keeps its status. The copy is
    // thrown before the other statuses are looked at.
    if (status == 410 && on410) throw *on410;
    if (status == 409) throw HubError::gone();
    if (status == 401) throw HubError::unlinked();
    throw HubError::refused(status, refusalMessage(status, response.body));
}

QCoro::Task<HubCheck> checkIn(HubClient client, std::string appVersion,
                              std::optional<std::vector<HubListedPrinter>> printers) {
    auto sending = client.send("POST", "api/device/check", hubCheckBody(appVersion, printers));
    HubClient::Sent sent = co_await sending;
    HubCheck check = decoded(decodeHubCheck(sent.body));
    // Set from the URL that finally answered, compared with the address the request was meant for,
    // and only once the body has decoded.
    check.movedTo = movedHubAddress(sent.url, client.hub);
    co_return check;
}

QCoro::Task<HubBytes> fetch(HubClient client, std::string method, std::string path) {
    auto sending = client.send(std::move(method), std::move(path));
    HubClient::Sent sent = co_await sending;
    co_return std::move(sent.body);
}

// Drops only the body. The status has been checked by then, so a refusal still throws.
QCoro::Task<> sendIgnoringAnswer(HubClient client, std::string method, std::string path, std::optional<HubBytes> body) {
    auto sending = client.send(std::move(method), std::move(path), std::move(body));
    co_await sending;
}

QCoro::Task<std::int64_t> decideOn(HubClient client, std::string id, HubDecision decision) {
    auto sending = client.send("POST", HubClient::printPath(id, "decide"), hubDecideBody(decision));
    HubClient::Sent sent = co_await sending;
    co_return decoded(decodeHubDecideAnswer(sent.body));
}

QCoro::Task<HubLinked> linkTo(HubClient client, std::string code, std::string name, std::string appVersion,
                              std::optional<std::string> installId) {
    // The one caller that gives 410 a meaning of its own: here it says that the link can't be
    // used, not that a request was refused.
    auto sending =
        client.send("POST", "api/device/link", hubLinkBody(code, name, appVersion, installId), HubError::linkExpired());
    HubClient::Sent sent = co_await sending;
    co_return decoded(decodeHubLinked(sent.body));
}

} // namespace

std::string HubClient::printPath(const std::string& id, const std::string& last) {
    // The identifier is encoded on its own, so it can't add path segments. An id of 7 with "claim"
    // gives api/device/prints/7/claim.
    return "api/device/prints/" + percentEncodedSegment(id) + "/" + last;
}

QCoro::Task<HubClient::Sent> HubClient::send(std::string method, std::string path, std::optional<HubBytes> body,
                                             std::optional<HubError> on410) const {
    // Not a coroutine itself: *this is copied into sendRequest's frame during this call, so the
    // returned task doesn't depend on this object.
    return sendRequest(*this, std::move(method), std::move(path), std::move(body), std::move(on410));
}

QCoro::Task<HubCheck> HubClient::check(std::string appVersion,
                                       std::optional<std::vector<HubListedPrinter>> printers) const {
    return checkIn(*this, std::move(appVersion), std::move(printers));
}

QCoro::Task<HubBytes> HubClient::claim(std::string id) const {
    // Unlike png, which only reads with GET, this is a POST; both give back the body undecoded.
    return fetch(*this, "POST", printPath(id, "claim"));
}

QCoro::Task<HubBytes> HubClient::png(std::string id) const {
    return fetch(*this, "GET", printPath(id, "png"));
}

QCoro::Task<> HubClient::report(std::string id, HubOutcome outcome, std::optional<std::string> error) const {
    // The path and the body are finished before the coroutine is entered, so nothing refers to
    // these parameters afterwards.
    return sendIgnoringAnswer(*this, "POST", printPath(id, "result"), hubResultBody(outcome, error));
}

QCoro::Task<std::int64_t> HubClient::decide(std::string id, HubDecision decision) const {
    return decideOn(*this, std::move(id), decision);
}

QCoro::Task<HubLinked> HubClient::link(std::string code, std::string name, std::string appVersion,
                                       std::optional<std::string> installId) const {
    return linkTo(*this, std::move(code), std::move(name), std::move(appVersion), std::move(installId));
}

QCoro::Task<> HubClient::unlink() const {
    return sendIgnoringAnswer(*this, "DELETE", "api/device", std::nullopt);
}

} // namespace quillop
