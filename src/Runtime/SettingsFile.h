#pragma once

#include "Runtime/FileWriting.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace quillop {

// A settings file in Qt's INI form (as QSettings::IniFormat reads and writes it: the same key names, the same
// forms of values), held in memory and written whole by writeFileAtomically at every sync.
//
// QSettings alone writes through QSaveFile, which takes a short write for success: on a full disk it put a cut
// file in place of the good one and reported no error. Here QSettings only puts the values into words, in a
// scratch folder beside the file (ScratchFolder), and the words are read back and compared before they go over
// the file.
//
// As with QSettings, the objects of one process on one file share its settings: what one sets, the others read
// at once. What another program changed in the file is kept as QSettings keeps it: a new object and every sync
// read the file again when it changed since it was last read or written here, and the keys set or removed here
// since the last sync win. A sync that would write the file as it is writes nothing. An object is made and
// destroyed on one thread, but its calls may come from any: the calls on one file take turns, a write holding the
// others back until it is done.
//
// A file larger than maxBytes is never read whole: it is kept aside as it is (keepFileAside), its settings are
// read up to the bound, and those replace it, at once when it is found as the settings are first read, else at
// the sync that finds it. One that cannot be kept aside is never replaced: every sync then fails.
class SettingsFile {
public:
    // Far beyond any settings file the application writes.
    static constexpr qint64 maxBytes = 16 * 1024 * 1024;

    explicit SettingsFile(QString path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& path() const { return path_; }

    // Invalid when the key is absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Writes the settings over the file: none when they were written, else why not, in the system's words
    // without a full stop. Then the file is as it was, the values here stay as they were set (the next sync
    // writes them all), and onFailure hears the reason.
    std::optional<std::string> sync();
    // setValue and sync as one, for a thread other than the one that made the object: the reason of a failure
    // goes only to the caller, who tells onFailure on that thread, and a file kept aside only to keptAside().
    std::optional<std::string> setValueAndWrite(const QString& key, const QVariant& value);

    // A file too large to read, kept aside under a name of its own.
    struct KeptAside {
        // Its size.
        qint64 bytes = 0;
        // Where it was kept: beside the file.
        QString path;
        bool operator==(const KeptAside&) const = default;
    };
    // The last file on this path that was kept aside for its size, by any object on it.
    std::optional<KeptAside> keptAside() const;

    // Told of every sync that fails.
    std::function<void(const std::string& reason)> onFailure;
    // Told of a sync that kept the file aside for its size (before it wrote, or failed to write, the settings).
    std::function<void(const KeptAside&)> onKeptAside;

private:
    struct Shared {
        // Held by every call on the file, for as long as it reads or writes.
        std::mutex lock;
        QSettings::SettingsMap values;
        // Set or removed since the last sync that wrote.
        std::set<QString> changed;
        // The file's bytes as last read or written here (of a file too large to read, its lines before the bound).
        std::optional<QByteArray> known;
        // A file too large to read is in the file's place: the next write replaces it, whatever it holds.
        bool replace = false;
        std::optional<KeptAside> keptAside;
    };
    // The file as it is: its size, and its bytes up to the bound.
    struct Contents;

    std::optional<std::string> write();
    // Takes in what another program changed in the file since it was last read or written here, keeping aside a
    // file too large to read; why the file must not be replaced, when it must not.
    std::optional<std::string> takeOthersChanges();
    std::optional<std::string> keepAside(qint64 bytes);
    Contents contents() const;
    // The settings that INI text holds, read by QSettings from a scratch file of a name never used before, so
    // that QSettings' cache of the files it has read never answers instead; or why it could not be read.
    std::variant<QSettings::SettingsMap, std::string> parse(const QByteArray& text);
    // The INI text of the settings, as QSettings writes it, checked whole; or why it could not be made.
    std::variant<QByteArray, std::string> text(const QSettings::SettingsMap& values);
    // A new scratch file's name in the scratch folder, made on first use; or why there is none.
    std::variant<QString, std::string> scratchFile();

    QString path_;
    std::shared_ptr<Shared> shared_;
    // The scratch folder of the read or write under way; removed when it ends.
    std::unique_ptr<ScratchFolder> scratch_;
};

} // namespace quillop
