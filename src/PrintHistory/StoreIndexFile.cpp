#include "PrintHistory/StoreIndexFile.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace quillop {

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
    if (!found_) return std::nullopt;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside_ = true;
        return std::nullopt;
    }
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
