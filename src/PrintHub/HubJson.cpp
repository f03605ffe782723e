/*
 * Converts between the hub's JSON and the agent's records in both directions. For an answer,
 * decodeObject parses the body and hands its top object to a reader, which works down through
 * small typed helpers; the first member that does not fit throws Invalid, which decodeObject turns
 * into a HubDecodingError, so a half-read record never gets out. The stored records go through the
 * same readers, with the throw turned into nullopt. Request bodies are built as a QJsonObject and
 * written by compact().
 */
#include "PrintHub/HubJson.h"

#include "PrintHub/HubDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <limits>

namespace quillop {

namespace {

// Thrown inside the readers and turned into a HubDecodingError at the top.
struct Invalid {
    std::string description;
};

// Since it never returns, a caller can go on after its check as if the check had passed, as date()
// does when it dereferences the parsed value.
[[noreturn]] void fail(const std::string& description) {
    throw Invalid{description};
}

QJsonValue member(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key));
}

// Qt gives undefined for a key that is not there and null for one written as null; both count as
// no value.
bool absent(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}

std::string text(const QJsonObject& object, const char* key) {
    QJsonValue value = member(object, key);
    if (!value.isString()) fail(std::string("Expected a text for \"") + key + "\".");
    return value.toString().toStdString();
}

// Only an absent or null member gives nullopt. A member of another type still reaches text() and
// fails, so "title": 5 is an error and not a missing title.
std::optional<std::string> optionalText(const QJsonObject& object, const char* key) {
    if (absent(member(object, key))) return std::nullopt;
    return text(object, key);
}

bool boolean(const QJsonObject& object, const char* key) {
    QJsonValue value = member(object, key);
    if (!value.isBool()) fail(std::string("Expected a boolean for \"") + key + "\".");
    return value.toBool();
}

std::int64_t integer(const QJsonObject& object, const char* key) {
    QJsonValue value = member(object, key);
    // A number that is not whole, or beyond 64 bits, is not an integer.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    // toInteger hands back its argument when the number does not convert, but the lowest 64-bit
    // value is also a valid number, so the double settles which case it is. 1.5 gives the sentinel
    // while its double is 1.5, and fails; -2^63 gives the sentinel with an equal double, and
    // passes.
    if (!value.isDouble() || (value.toInteger(sentinel) == sentinel && value.toDouble() != double(sentinel)))
        fail(std::string("Expected an integer for \"") + key + "\".");
    return value.toInteger();
}

Date date(const QJsonObject& object, const char* key) {
    std::string raw = text(object, key);
    auto parsed = readHubDate(raw);
    if (!parsed) fail("Not an ISO 8601 date: " + raw);
    return *parsed;
}

// A missing key arrives here as an undefined value, which is not an object, so a required nested
// member needs no separate check for absence.
QJsonObject object(const QJsonValue& value, const char* what) {
    if (!value.isObject()) fail(std::string("Expected an object for \"") + what + "\".");
    return value.toObject();
}

// One element that cannot be read throws out of the loop and fails the whole list; nothing is
// skipped. An element that is not an object is reported under the array's key, without its index.
// An empty array gives an empty vector.
template <typename T, typename Read> std::vector<T> array(const QJsonObject& parent, const char* key, Read read) {
    QJsonValue value = member(parent, key);
    if (!value.isArray()) fail(std::string("Expected an array for \"") + key + "\".");
    std::vector<T> items;
    const QJsonArray list = value.toArray();
    items.reserve(std::size_t(list.size()));
    for (const QJsonValue& item : list) items.push_back(read(object(item, key)));
    return items;
}

HubLinked::Person readPerson(const QJsonObject& o) {
    HubLinked::Person person;
    person.id = optionalText(o, "id");
    person.slackId = optionalText(o, "slackId");
    person.name = text(o, "name");
    person.handle = text(o, "handle");
    return person;
}

// A sender is a person who may be a guest.
HubPrint::Sender readSender(const QJsonObject& o) {
    const HubLinked::Person person = readPerson(o);
    // The values go by position in Sender's order, where slackId follows the handle, unlike in
    // Person. Exchanging name and handle here would still compile.
    HubPrint::Sender sender{person.id, person.name, person.handle, person.slackId, std::nullopt};
    // Left unset when the hub does not say, which keeps "not told" apart from an explicit false;
    // isGuest() treats both as no guest.
    if (!absent(member(o, "guest"))) sender.guest = boolean(o, "guest");
    return sender;
}

HubPrint readPrint(const QJsonObject& o) {
    HubPrint print;
    print.id = text(o, "id");
    print.from = readSender(object(member(o, "from"), "from"));
    // Without the member the print is meant for the default printer. Once the object is there,
    // both its id and its name are required.
    if (!absent(member(o, "printer"))) {
        QJsonObject p = object(member(o, "printer"), "printer");
        print.printer = HubPrint::Printer{text(p, "id"), text(p, "name")};
    }
    print.via = optionalText(o, "via");
    print.title = optionalText(o, "title");
    print.rows = integer(o, "rows");
    print.sentAt = date(o, "sentAt");
    print.expiresAt = date(o, "expiresAt");
    print.reason = optionalText(o, "reason");
    return print;
}

HubOtherPrinter readOtherPrinter(const QJsonObject& o) {
    return HubOtherPrinter{text(o, "name"), text(o, "on"), boolean(o, "board")};
}

// All four members are required, so a broker without a password, for instance, is refused. In an
// answer that fails everything, since optionalMQTT only lets the whole "mqtt" member be absent or
// null.
HubLinked::MQTT readMQTT(const QJsonObject& o) {
    return HubLinked::MQTT{text(o, "url"), text(o, "username"), text(o, "password"), text(o, "topic")};
}

std::optional<HubLinked::MQTT> optionalMQTT(const QJsonObject& o) {
    if (absent(member(o, "mqtt"))) return std::nullopt;
    return readMQTT(object(member(o, "mqtt"), "mqtt"));
}

// The reader returns a plain T, which becomes the first alternative of the variant. An empty body
// gets the "isn't JSON" error, while a body such as [] parses and gets the "isn't a JSON object"
// one. Invalid is the one exception caught here.
template <typename T, typename Read> HubDecoded<T> decodeObject(const HubBytes& body, Read read) {
    QJsonParseError error{};
    auto document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size())), &error);
    if (error.error != QJsonParseError::NoError) return HubDecodingError{"The answer isn't JSON."};
    if (!document.isObject()) return HubDecodingError{"The answer isn't a JSON object."};
    try {
        return read(document.object());
    } catch (const Invalid& invalid) {
        return HubDecodingError{invalid.description};
    }
}

HubBytes compact(const QJsonObject& object) {
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return HubBytes(json.begin(), json.end());
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QJsonObject printerObject(const HubListedPrinter& printer) {
    QJsonObject o{{"id", qt(printer.id)}, {"name", qt(printer.name)}, {"default", printer.isDefault}};
    // Only a virtual printer carries the member, and then always as true.
    if (printer.isVirtual) o.insert("virtual", true);
    if (printer.reading) {
        const HubReading& r = *printer.reading;
        // The casts select QJsonValue's qint64 constructor; on platforms where std::int64_t is a
        // long and qint64 a long long, the call would otherwise be ambiguous.
        o.insert("status", QJsonObject{{"paper", r.paper},
                                       {"lowBattery", r.lowBattery},
                                       {"temperature", qint64(r.temperature)},
                                       {"overheated", r.overheated},
                                       {"secondsAgo", qint64(r.secondsAgo)}});
    }
    return o;
}

} // namespace

HubDecoded<HubCheck> decodeHubCheck(const HubBytes& body) {
    return decodeObject<HubCheck>(body, [](const QJsonObject& o) {
        HubCheck check;
        // Both lists are required: a hub with nothing to print has to send empty arrays, not leave
        // the members out.
        check.ready = array<HubPrint>(o, "ready", readPrint);
        check.waiting = array<HubPrint>(o, "waiting", readPrint);
        check.mqtt = optionalMQTT(o);
        // Without the member the field keeps its default, but a present value that is not an array
        // still fails the answer.
        if (!absent(member(o, "otherPrinters")))
            check.otherPrinters = array<HubOtherPrinter>(o, "otherPrinters", readOtherPrinter);
        return check;
    });
}

HubDecoded<HubLinked> decodeHubLinked(const HubBytes& body) {
    return decodeObject<HubLinked>(body, [](const QJsonObject& o) {
        HubLinked linked;
        linked.token = text(o, "token");
        linked.person = readPerson(object(member(o, "person"), "person"));
        linked.hub = text(o, "hub");
        linked.mqtt = optionalMQTT(o);
        return linked;
    });
}

HubDecoded<std::int64_t> decodeHubDecideAnswer(const HubBytes& body) {
    return decodeObject<std::int64_t>(body, [](const QJsonObject& o) { return integer(o, "ready"); });
}

// The keys must stay the ones that readPerson asks for, or records already stored no longer read
// back.
QJsonObject hubJson(const HubLinked::Person& person) {
    QJsonObject o{{"name", qt(person.name)}, {"handle", qt(person.handle)}};
    if (person.id) o.insert("id", qt(*person.id));
    if (person.slackId) o.insert("slackId", qt(*person.slackId));
    return o;
}

QJsonObject hubJson(const HubLinked::MQTT& mqtt) {
    return QJsonObject{{"url", qt(mqtt.url)},
                       {"username", qt(mqtt.username)},
                       {"password", qt(mqtt.password)},
                       {"topic", qt(mqtt.topic)}};
}

// The description of the failure is dropped: a stored object that does not fit simply counts as no
// person.
std::optional<HubLinked::Person> readHubPerson(const QJsonObject& object) {
    try {
        return readPerson(object);
    } catch (const Invalid&) {
        return std::nullopt;
    }
}

std::optional<HubLinked::MQTT> readHubMQTT(const QJsonObject& object) {
    try {
        return readMQTT(object);
    } catch (const Invalid&) {
        return std::nullopt;
    }
}

HubBytes hubCheckBody(const std::string& appVersion, const std::optional<std::vector<HubListedPrinter>>& printers) {
    QJsonObject o{{"appVersion", qt(appVersion)}};
    // No list and an empty list differ in the body: nullopt leaves "printers" out, while an empty
    // vector writes "printers":[].
    if (printers) {
        QJsonArray list;
        for (const auto& printer : *printers) list.append(printerObject(printer));
        o.insert("printers", list);
    }
    return compact(o);
}

HubBytes hubResultBody(HubOutcome outcome, const std::optional<std::string>& error) {
    QJsonObject o{{"outcome", qt(std::string(rawValue(outcome)))}};
    if (error) o.insert("error", qt(*error));
    return compact(o);
}

HubBytes hubDecideBody(HubDecision decision) {
    return compact(QJsonObject{{"decision", qt(std::string(rawValue(decision)))}});
}

HubBytes hubLinkBody(const std::string& code, const std::string& name, const std::string& appVersion,
                     const std::optional<std::string>& installId) {
    QJsonObject o{{"code", qt(code)}, {"name", qt(name)}, {"appVersion", qt(appVersion)}};
    if (installId) o.insert("installId", qt(*installId));
    return compact(o);
}

} // namespace quillop
