/*
 * Converts a PrinterReport to and from JSON under one set of keys. Writing leaves out optional
 * fields that hold nothing and recurses through toJSON for the listed printers. Reading, whether
 * from an object or from text, ends in decode, where a Reader gathers type errors in one flag that
 * is tested once the plain fields are read and before the list is followed. A failure at whatever
 * depth gives no report at all, not a partial one.
 */
#include "PrintServer/PrinterReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace quillop {

namespace {

// The JSON keys, each the field's name except the default flag.
constexpr const char* keyConnected = "connected";
constexpr const char* keyPrinter = "printer";
constexpr const char* keyPrinting = "printing";
constexpr const char* keyBattery = "battery";
constexpr const char* keyTemperature = "temperature";
constexpr const char* keyIntensity = "intensity";
constexpr const char* keyCooling = "cooling";
constexpr const char* keyPaper = "paper";
constexpr const char* keyProblem = "problem";
constexpr const char* keySimulating = "simulating";
constexpr const char* keyPrinters = "printers";
constexpr const char* keyVirtual = "virtual";
constexpr const char* keyDefault = "default";

// A report holds entries that hold no list of their own; deeper nesting is refused rather than followed.
constexpr int maxDepth = 8;

template <typename T> void put(QJsonObject& object, const char* key, const std::optional<T>& value) {
    if (!value) return;
    // QJsonValue does not take a std::string, so text goes through QString; the constexpr test
    // keeps the plain insert from being compiled for it.
    if constexpr (std::is_same_v<T, std::string>) {
        object.insert(key, QString::fromStdString(*value));
    } else {
        object.insert(key, *value);
    }
}

// Reads one optional key: absent is fine, present with the wrong type fails the whole report.
struct Reader {
    const QJsonObject& object;
    bool ok = true;

    // Unlike the other readers this one requires its key: a missing key reads as an undefined
    // value, which is not a bool, and so fails the report.
    bool flag(const char* key) {
        const QJsonValue value = object.value(key);
        if (!value.isBool()) ok = false;
        return value.toBool();
    }
    std::optional<bool> optionalFlag(const char* key) {
        if (!object.contains(key)) return std::nullopt;
        return flag(key);
    }
    std::optional<int> wholeNumber(const char* key) {
        if (!object.contains(key)) return std::nullopt;
        const QJsonValue value = object.value(key);
        const double number = value.toDouble();
        // JSON numbers arrive as doubles: 72.0 is taken as 72, while 72.5 differs from its floor
        // and 3000000000 is above the int range, so both fail. The range has to be tested before
        // the cast, which is undefined for a double that int cannot hold.
        if (!value.isDouble() || number != std::floor(number) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max()) {
            ok = false;
            return std::nullopt;
        }
        return int(number);
    }
    std::optional<std::string> text(const char* key) {
        if (!object.contains(key)) return std::nullopt;
        const QJsonValue value = object.value(key);
        // A wrong type still returns an empty string here; decode discards it because ok is now
        // false.
        if (!value.isString()) ok = false;
        return value.toString().toStdString();
    }
};

std::optional<PrinterReport> decode(const QJsonObject& object, int depth) {
    Reader read{object};
    PrinterReport report;
    report.connected = read.flag(keyConnected);
    report.printer = read.text(keyPrinter);
    report.printing = read.flag(keyPrinting);
    report.battery = read.wholeNumber(keyBattery);
    report.temperature = read.wholeNumber(keyTemperature);
    report.intensity = read.wholeNumber(keyIntensity);
    report.cooling = read.flag(keyCooling);
    report.paper = read.optionalFlag(keyPaper);
    report.problem = read.text(keyProblem);
    report.simulating = read.flag(keySimulating);
    report.isVirtual = read.optionalFlag(keyVirtual);
    report.isDefault = read.optionalFlag(keyDefault);
    if (!read.ok) return std::nullopt;
    if (object.contains(keyPrinters)) {
        const QJsonValue list = object.value(keyPrinters);
        // The top report has depth 0 and its entries depth 1, so a list is followed in reports
        // down to depth 7, and one found at depth 8 fails the whole report, even when it is empty.
        if (!list.isArray() || depth >= maxDepth) return std::nullopt;
        std::vector<PrinterReport> entries;
        for (const QJsonValue& item : list.toArray()) {
            if (!item.isObject()) return std::nullopt;
            auto entry = decode(item.toObject(), depth + 1);
            if (!entry) return std::nullopt;
            entries.push_back(std::move(*entry));
        }
        report.printers = std::move(entries);
    }
    return report;
}

} // namespace

QJsonObject PrinterReport::toJSON() const {
    QJsonObject object;
    object.insert(keyConnected, connected);
    put(object, keyPrinter, printer);
    object.insert(keyPrinting, printing);
    put(object, keyBattery, battery);
    put(object, keyTemperature, temperature);
    put(object, keyIntensity, intensity);
    object.insert(keyCooling, cooling);
    put(object, keyPaper, paper);
    put(object, keyProblem, problem);
    object.insert(keySimulating, simulating);
    // A list that is present but empty is written as an empty array, which decode reads back as an
    // empty list and not as an absent one.
    if (printers) {
        QJsonArray list;
        for (const PrinterReport& entry : *printers) list.append(entry.toJSON());
        object.insert(keyPrinters, list);
    }
    put(object, keyVirtual, isVirtual);
    put(object, keyDefault, isDefault);
    return object;
}

std::optional<PrinterReport> PrinterReport::fromJSON(const QJsonObject& object) {
    return decode(object, 0);
}

std::optional<PrinterReport> PrinterReport::fromJSON(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Well-formed text whose top level is an array is refused too, since only an object can be a
    // report.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return decode(document.object(), 0);
}

} // namespace quillop
