/*
 * Writes history entries as JSON objects and reads them back. The internal readers return plain
 * values and report bad input through json::fail, while the public decode functions run them
 * inside json::decodeRecord, which yields a Decoded result. An entry is read member by member,
 * with nested readers for its outcome, printer and source.
 */
#include "PrintHistory/HistoryEntryJson.h"

#include "PrintHistory/JsonFields.h"

#include <array>

namespace quillop {

using Kind = StoreDecodingError::Kind;

namespace {

// The outcome object's one member is named by its case.
constexpr std::array<std::pair<HistoryEntry::Outcome::Kind, const char*>, 4> outcomeKeys{{
    {HistoryEntry::Outcome::Kind::printed, "printed"},
    {HistoryEntry::Outcome::Kind::simulated, "simulated"},
    {HistoryEntry::Outcome::Kind::sent, "sent"},
    {HistoryEntry::Outcome::Kind::failed, "failed"},
}};

// Reads an object whose one known key tells the case, such as {"failed": {"_0": "No paper"}} or
// {"printed": {}}.
HistoryEntry::Outcome outcomeFrom(const QJsonValue& value) {
    const QJsonObject object = json::object(value, "outcome");
    // Members that name no case are ignored; exactly one must name one.
    const std::pair<HistoryEntry::Outcome::Kind, const char*>* found = nullptr;
    int count = 0;
    for (const auto& entry : outcomeKeys) {
        if (!object.contains(QLatin1String(entry.second))) continue;
        found = &entry;
        ++count;
    }
    // Catches both no known case and several at once. `found` is still null when the count is 0
    // and is read just below, so the code relies on json::fail not returning.
    if (count != 1) json::fail(Kind::typeMismatch, "outcome", "Invalid number of keys found, expected one.");

    // The payload has to be an object even for the cases that carry nothing.
    const QJsonObject payload = json::object(object.value(QLatin1String(found->second)), found->second);
    switch (found->first) {
    case HistoryEntry::Outcome::Kind::printed:
        return HistoryEntry::Outcome::printed();
    case HistoryEntry::Outcome::Kind::simulated:
        return HistoryEntry::Outcome::simulated();
    case HistoryEntry::Outcome::Kind::sent:
        return HistoryEntry::Outcome::sent();
    case HistoryEntry::Outcome::Kind::failed:
        // Only the failed case reads its payload. Leaving the switch here lets the function end in
        // a return.
        break;
    }
    return HistoryEntry::Outcome::failed(json::text(payload, "_0"));
}

// A printer that is present needs both its id and its name.
HistoryEntry::Printer printerFrom(const QJsonValue& value) {
    const QJsonObject object = json::object(value, "printer");
    return HistoryEntry::Printer{json::text(object, "id"), json::text(object, "name")};
}

// An unknown source fails the whole entry instead of falling back to the default.
PrintSource sourceFrom(const QJsonObject& object) {
    const auto source = printSourceFromRaw(json::text(object, "source"));
    if (!source) json::fail(Kind::dataCorrupted, "source", "Cannot initialize PrintSource from invalid String value.");
    return *source;
}

HistoryEntry entryFrom(const QJsonValue& value) {
    const QJsonObject object = json::object(value, "entry");
    HistoryEntry entry;
    entry.id = json::uuid(object, "id");
    entry.date = json::date(object, "date");
    entry.title = json::text(object, "title");
    entry.source = sourceFrom(object);
    entry.sender = json::optionalText(object, "sender");
    entry.rows = json::integer(object, "rows");
    entry.bytes = json::integer(object, "bytes");
    entry.outcome = outcomeFrom(json::required(object, "outcome"));
    // A missing key and an explicit null both mean that no printer was recorded.
    const QJsonValue printer = object.value(QLatin1String("printer"));
    if (!printer.isUndefined() && !printer.isNull()) entry.printer = printerFrom(printer);
    // Absence is kept as it is, not turned into 1; printCount supplies that when asked.
    entry.times = json::optionalInteger(object, "times");
    return entry;
}

} // namespace

// The inverse of outcomeFrom. The payload stays empty except for a failure, whose text goes under
// "_0". Both directions use outcomeKeys, so a new case needs a row there: without one this would
// write an empty object, which the reader rejects.
QJsonObject toJson(const HistoryEntry::Outcome& outcome) {
    QJsonObject payload;
    if (outcome.kind() == HistoryEntry::Outcome::Kind::failed) payload["_0"] = json::textValue(outcome.failureText());
    QJsonObject object;
    for (const auto& [kind, key] : outcomeKeys)
        if (kind == outcome.kind()) object[QLatin1String(key)] = payload;
    return object;
}

QJsonObject toJson(const HistoryEntry::Printer& printer) {
    QJsonObject object;
    object["id"] = json::textValue(printer.id);
    object["name"] = json::textValue(printer.name);
    return object;
}

QJsonObject toJson(const HistoryEntry& entry) {
    // QJsonObject keeps its members sorted by key, which is the order the file is written in.
    QJsonObject object;
    object["bytes"] = qint64(entry.bytes);
    object["date"] = json::dateValue(entry.date);
    object["id"] = json::uuidValue(entry.id);
    object["outcome"] = toJson(entry.outcome);
    // Optional members are left out when unset, not written as null. An entry without printer,
    // sender and times therefore has just the seven members that entryFrom requires.
    if (entry.printer) object["printer"] = toJson(*entry.printer);
    object["rows"] = qint64(entry.rows);
    if (entry.sender) object["sender"] = json::textValue(*entry.sender);
    // This raw text has to be one that printSourceFromRaw accepts, or the entry could not be read
    // back.
    object["source"] = json::textValue(std::string(rawValue(entry.source)));
    if (entry.times) object["times"] = qint64(*entry.times);
    object["title"] = json::textValue(entry.title);
    return object;
}

Decoded<HistoryEntry::Outcome> decodeHistoryOutcome(const QJsonValue& value) {
    return json::decodeRecord<HistoryEntry::Outcome>([&] { return outcomeFrom(value); });
}

Decoded<HistoryEntry::Printer> decodeHistoryPrinter(const QJsonValue& value) {
    return json::decodeRecord<HistoryEntry::Printer>([&] { return printerFrom(value); });
}

// The lambda puts the whole read inside decodeRecord, so a failure in a nested outcome or printer
// also ends up in the returned result.
Decoded<HistoryEntry> decodeHistoryEntry(const QJsonValue& value) {
    return json::decodeRecord<HistoryEntry>([&] { return entryFrom(value); });
}

} // namespace quillop
