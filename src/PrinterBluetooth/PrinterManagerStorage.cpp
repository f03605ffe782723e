// Where the kept printers live between runs: the settings key "keptPrinters", and the older single-printer key
// "keptPrinter" that a first run of this version moves over.
#include "PrinterBluetooth/PrinterManager.h"

#include "PrinterProtocol/UUIDText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quillop {

namespace {
const QString keptKey = QStringLiteral("keptPrinters");
const QString legacyKey = QStringLiteral("keptPrinter");
// A stored list that could not be read is moved here before anything overwrites it, so that a damaged or newer
// form loses nothing for good.
const QString unreadableKey = QStringLiteral("keptPrinters.unreadable");

std::optional<KeptPrinters> decodeKept(const QVariant& stored) {
    if (!stored.isValid()) return std::nullopt;
    const QByteArray bytes = stored.toByteArray();
    return KeptPrinters::fromJSON(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// The legacy record: a JSON object whose "id" is a UUID.
std::optional<QUuid> decodeLegacy(const QVariant& stored) {
    if (!stored.isValid()) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    if (!document.isObject()) return std::nullopt;
    const QJsonValue id = document.object().value(QStringLiteral("id"));
    if (!id.isString()) return std::nullopt;
    return uuidFromText(id.toString().toStdString());
}
} // namespace

KeptPrinters PrinterManager::loadKept(int intensity) const {
    if (auto kept = decodeKept(settings_.value(keptKey))) return *kept;
    KeptPrinters kept;
    if (const auto legacy = decodeLegacy(settings_.value(legacyKey))) kept.addBluetooth(*legacy, intensity);
    return kept;
}

void PrinterManager::saveKept() {
    const QVariant stored = settings_.value(keptKey);
    if (stored.isValid() && !decodeKept(stored)) settings_.setValue(unreadableKey, stored);
    const std::string json = kept_.toJSON();
    settings_.setValue(keptKey, QByteArray(json.data(), qsizetype(json.size())));
    settings_.sync();
}

} // namespace quillop
