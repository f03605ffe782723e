#include "PrintHistory/StoreIndexFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <sys/stat.h>

namespace quillop {

namespace {
// Copies aside are looked through in pieces of this size, up to the size a copy can have.
constexpr qint64 asidePiece = 1024 * 1024;
} // namespace

QJsonArray wholeLeadingValues(const QByteArray& bytes) {
    QJsonArray values;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    auto skipSpace = [&] {
        while (i < n && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) ++i;
    };
    skipSpace();
    if (i >= n || bytes[i] != '[') return values;
    ++i;
    while (true) {
        skipSpace();
        const qsizetype start = i;
        // One value: to the comma or bracket that ends it outside any string and any nesting.
        int depth = 0;
        bool inString = false;
        for (; i < n; ++i) {
            const char c = bytes[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        // Cut short: the value has no end in these bytes.
        if (i >= n || start == i) return values;
        QJsonParseError error{};
        const QJsonDocument one = QJsonDocument::fromJson("[" + bytes.mid(start, i - start) + "]", &error);
        if (error.error != QJsonParseError::NoError || one.array().size() != 1) return values;
        values.append(one.array().first());
        if (bytes[i] == ']') return values;
        ++i;
    }
}

std::optional<QJsonArray> StoreIndexFile::readArray() {
    found_ = QFile::exists(path_);
    loadedTime_.reset();
    if (!found_) return std::nullopt;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside_ = true;
        return std::nullopt;
    }
    // The time of the file read, not of one that replaced it since.
    struct stat read {};
    if (::fstat(file.handle(), &read) == 0) loadedTime_ = read.st_mtim;
    // Never more than the bound: a larger file is read as far as its records are whole within it.
    const QByteArray bytes = file.read(std::min(file.size(), maxBytes));
    if (file.error() != QFileDevice::NoError) {
        keepAside_ = true;
        return std::nullopt;
    }
    if (file.size() <= maxBytes) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isArray()) return document.array();
    }
    keepAside_ = true;
    return wholeLeadingValues(bytes);
}

std::unordered_set<QString> StoreIndexFile::mentionedAside(const std::unordered_set<QString>& names) const {
    std::unordered_set<QString> mentioned;
    if (names.empty()) return mentioned;
    qsizetype longest = 0;
    std::vector<std::pair<QString, QByteArray>> wanted;
    for (const QString& name : names) {
        wanted.emplace_back(name, name.toUpper().toUtf8());
        longest = std::max(longest, wanted.back().second.size());
    }
    const QDir folder = QFileInfo(path_).dir();
    for (const QString& name : copiesKeptAside(path_)) {
        QFile copy(folder.filePath(name));
        if (copy.size() > maxCopiedAside || !copy.open(QIODevice::ReadOnly)) return names;
        // Each piece with the end of the one before, so that a name across two pieces is found.
        QByteArray carried;
        while (!copy.atEnd()) {
            const QByteArray piece = copy.read(asidePiece);
            if (piece.isEmpty() || copy.error() != QFileDevice::NoError) return names;
            const QByteArray text = (carried + piece).toUpper();
            for (const auto& [original, upper] : wanted)
                if (text.contains(upper)) mentioned.insert(original);
            carried = text.right(longest - 1);
        }
    }
    return mentioned;
}

std::optional<timespec> StoreIndexFile::lastChanged() const {
    if (!loadedTime_) return std::nullopt;
    timespec latest = *loadedTime_;
    const QDir folder = QFileInfo(path_).dir();
    for (const QString& name : copiesKeptAside(path_)) {
        struct stat copy {};
        if (::stat(QFile::encodeName(folder.filePath(name)).constData(), &copy) == 0 && isBefore(latest, copy.st_mtim))
            latest = copy.st_mtim;
    }
    return latest;
}

FileWrite StoreIndexFile::save(const QJsonArray& records) {
    if (keepAside_) {
        // The file may have gone since it was read: then there is nothing left to keep.
        if (QFile::exists(path_)) {
            const FileWrite kept = keepFileAside(path_).kept;
            if (!kept.written()) return kept;
        }
        keepAside_ = false;
    }
    return writeFileAtomically(path_, QJsonDocument(records).toJson(QJsonDocument::Indented));
}

} // namespace quillop
