#pragma once

#include "PrintHistory/StoreDecodingError.h"
#include "Runtime/FileWriting.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillop {

// The JSON index of a store ("history.json", "pins.json"): one array of records, read record by record and
// always written whole and atomically.
//
// A record that does not decode is skipped, and the records around it are kept. A file larger than the bound,
// or damaged further on, is read as far as its records are whole. So that nothing the user had is lost by the
// next save, a file that had to be read only in part (bad records, a cut or damaged array, or no array at all)
// is copied aside as "<name>.unreadable" (or "<name>.unreadable.2", ...) before it is first replaced.
class StoreIndexFile {
public:
    // The largest index either store reads; far beyond what they write.
    static constexpr qint64 maxBytes = 16 * 1024 * 1024;

    explicit StoreIndexFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // The records of the file in file order, each decoded with `decode`. A missing file gives none and is
    // nothing to keep; a file that cannot be read, is too large, is no whole JSON array or holds records that
    // do not decode is remembered for keeping aside.
    template <typename T> std::vector<T> load(const std::function<Decoded<T>(const QJsonValue&)>& decode) {
        std::vector<T> records;
        const std::optional<QJsonArray> array = readArray();
        if (!array) return records;
        records.reserve(std::size_t(array->size()));
        for (const QJsonValue& element : *array) {
            Decoded<T> decoded = decode(element);
            if (auto* value = std::get_if<T>(&decoded))
                records.push_back(std::move(*value));
            else
                keepAside_ = true;
        }
        return records;
    }

    // Writes the array pretty-printed over the file, atomically (writeFileAtomically). When the file as read must
    // be kept, it is kept aside first, byte for byte; if that fails, the file is left alone and the save fails.
    FileWrite save(const QJsonArray& records);

    // True while a file read in part is waiting to be copied aside.
    bool mustKeepAside() const { return keepAside_; }
    // The file as read holds a record that the store could read but not take (its picture is there and cannot be
    // read back): it is kept aside at the next save, as one read in part.
    void keepAsideAtNextSave() { keepAside_ = true; }
    // The last load found the file and read every record of it.
    bool wasReadWhole() const { return found_ && !keepAside_; }

private:
    std::optional<QJsonArray> readArray();

    QString path_;
    bool found_ = false;
    bool keepAside_ = false;
};

// The values at the front of a JSON array whose bytes are whole, each parsed on its own: what can be read of an
// array that was cut short or is damaged further on. None at all when the bytes do not begin an array.
QJsonArray wholeLeadingValues(const QByteArray& bytes);

} // namespace quillop
