#include "PrintHistory/StoreIndexFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace quillop {

namespace {
// Copies aside are numbered; beyond this many, something else is wrong and the file is left as it is.
constexpr int maxCopiesAside = 100;
} // namespace

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = file.size();
    if (size > maxBytes) return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size || file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QJsonArray> StoreIndexFile::readArray() {
    if (!QFile::exists(path_)) return std::nullopt;
    const std::optional<QByteArray> bytes = readSmallFile(path_, maxBytes);
    QJsonParseError error{};
    const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    if (!bytes || error.error != QJsonParseError::NoError || !document.isArray()) {
        keepAside_ = true;
        return std::nullopt;
    }
    return document.array();
}

bool StoreIndexFile::copyAside() const {
    for (int n = 1; n <= maxCopiesAside; ++n) {
        const QString aside = path_ + ".unreadable" + (n == 1 ? QString() : "." + QString::number(n));
        if (QFile::exists(aside)) continue;
        return QFile::copy(path_, aside);
    }
    return false;
}

bool StoreIndexFile::save(const QJsonArray& records) {
    if (keepAside_) {
        // The file may have gone since it was read: then there is nothing left to keep.
        if (QFile::exists(path_) && !copyAside()) return false;
        keepAside_ = false;
    }
    return writeFileAtomically(path_, QJsonDocument(records).toJson(QJsonDocument::Indented));
}

} // namespace quillop
