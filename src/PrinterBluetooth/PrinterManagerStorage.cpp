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
// A stored list that could not be read, or was read only in part, is moved here before anything overwrites it,
// so that a damaged or newer form, or the printers beyond the most kept, lose nothing for good.
const QString unreadableKey = QStringLiteral("keptPrinters.unreadable");

std::optional<KeptPrinters::Read> decodeKept(const QVariant& stored) {
    if (!stored.isValid()) return std::nullopt;
    const QByteArray bytes = stored.toByteArray();
    return KeptPrinters::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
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

KeptPrinters PrinterManager::loadKept(int intensity) {
    if (auto stored = decodeKept(settings_.value(keptKey))) {
        if (stored->passedOver > 0)
            logLine("Keeping the first " + std::to_string(KeptPrinters::maxPrinters) + " of " +
                    std::to_string(stored->kept.printers().size() + stored->passedOver) +
                    " printers in the settings; the others stay there unread");
        return std::move(stored->kept);
    }
    KeptPrinters kept;
    if (const auto legacy = decodeLegacy(settings_.value(legacyKey))) kept.addBluetooth(*legacy, intensity);
    return kept;
}

void PrinterManager::saveKept() {
    const QVariant stored = settings_.value(keptKey);
    if (stored.isValid()) {
        const auto read = decodeKept(stored);
        if (!read || read->passedOver > 0) settings_.setValue(unreadableKey, stored);
    }
    const std::string json = kept_.toJSON();
    settings_.setValue(keptKey, QByteArray(json.data(), qsizetype(json.size())));
    settings_.sync();
}

} // namespace quillop
