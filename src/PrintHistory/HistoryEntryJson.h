#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "PrintHistory/StoreDecodingError.h"

#include <QJsonObject>
#include <QJsonValue>

// The JSON forms of a history entry in "history.json". Objects are written with their members in key order.
namespace quillop {

QJsonObject toJson(const HistoryEntry::Outcome& outcome);
QJsonObject toJson(const HistoryEntry::Printer& printer);
QJsonObject toJson(const HistoryEntry& entry);

Decoded<HistoryEntry::Outcome> decodeHistoryOutcome(const QJsonValue& value);
Decoded<HistoryEntry::Printer> decodeHistoryPrinter(const QJsonValue& value);
Decoded<HistoryEntry> decodeHistoryEntry(const QJsonValue& value);

} // namespace quillop
