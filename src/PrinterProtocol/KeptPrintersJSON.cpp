#include "PrinterProtocol/KeptPrinters.h"
#include "PrinterProtocol/UUIDText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillop {

namespace {
// Far beyond any real list; a larger stored value is not read.
constexpr std::size_t maxStoredSize = 1 << 20;

// A JSON string literal, quotes included, escaped by Qt's writer.
std::string jsonString(const std::string& text) {
    const QByteArray array = QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    // Strip the brackets of ["..."].
    return array.mid(1, array.size() - 2).toStdString();
}

std::optional<int> integerValue(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (d != std::trunc(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(d);
}

std::optional<QUuid> uuidValue(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return uuidFromText(value.toString().toStdString());
}

// Older versions called the virtual printer's kind "screen"; a kind this version does not know is read as a
// Bluetooth printer rather than losing the whole list.
std::optional<KeptPrinters::Kind> kindValue(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) return KeptPrinters::Kind::bluetooth;
    if (!value.isString()) return std::nullopt;
    const QString raw = value.toString();
    if (raw == QLatin1String("virtual") || raw == QLatin1String("screen")) return KeptPrinters::Kind::virtual_;
    return KeptPrinters::Kind::bluetooth;
}

std::optional<KeptPrinters::Printer> printerValue(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = uuidValue(object.value(QLatin1String("id")));
    const QJsonValue name = object.value(QLatin1String("name"));
    const auto intensity = integerValue(object.value(QLatin1String("intensity")));
    const auto kind = kindValue(object.value(QLatin1String("kind")));
    if (!id || !name.isString() || !intensity || !kind) return std::nullopt;
    return KeptPrinters::Printer{*id, KeptPrinters::storedName(name.toString().toStdString()), *intensity, *kind};
}
} // namespace

std::string KeptPrinters::toJSON() const {
    // QJsonObject sorts its keys; the stored form keeps the order id, name, intensity, kind, so the objects are
    // put together here and only string values go through Qt's escaping.
    std::string json = "{\"printers\":[";
    for (std::size_t i = 0; i < printers_.size(); ++i) {
        const Printer& p = printers_[i];
        if (i > 0) json += ',';
        json += "{\"id\":\"" + uuidText(p.id) + "\",\"name\":" + jsonString(p.name) +
                ",\"intensity\":" + std::to_string(p.intensity) + ",\"kind\":\"" + std::string(rawValue(p.kind)) +
                "\"}";
    }
    json += "]}";
    return json;
}

std::optional<KeptPrinters> KeptPrinters::fromJSON(std::string_view json) {
    auto stored = read(json);
    if (!stored) return std::nullopt;
    return std::move(stored->kept);
}

std::optional<KeptPrinters::Read> KeptPrinters::read(std::string_view json) {
    if (json.size() > maxStoredSize) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), qsizetype(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();

    const QJsonValue list = root.value(QLatin1String("printers"));
    if (!list.isArray()) return std::nullopt;
    // Only the printers taken are looked at: what lies beyond them is left as it is stored.
    Read read;
    KeptPrinters& kept = read.kept;
    const QJsonArray array = list.toArray();
    const qsizetype taken = std::min<qsizetype>(array.size(), maxPrinters);
    for (qsizetype i = 0; i < taken; ++i) {
        auto printer = printerValue(array.at(i));
        if (!printer) return std::nullopt;
        kept.printers_.push_back(std::move(*printer));
    }
    read.passedOver = std::size_t(array.size() - taken);

    // Older versions stored the default apart from the order.
    const QJsonValue defaultID = root.value(QLatin1String("defaultID"));
    if (!defaultID.isUndefined() && !defaultID.isNull()) {
        const auto id = uuidValue(defaultID);
        if (!id) return std::nullopt;
        kept.makeDefault(*id);
    }
    return read;
}

} // namespace quillop
