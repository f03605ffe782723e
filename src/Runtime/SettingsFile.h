#pragma once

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

class QTemporaryDir;

namespace quillop {

// A settings file in Qt's INI form (as QSettings::IniFormat reads and writes it: the same key names, the same
// forms of values), held in memory and written whole by writeFileAtomically at every sync.
//
// QSettings alone writes through QSaveFile, which takes a short write for success: on a full disk it put a cut
// file in place of the good one and reported no error. Here QSettings only puts the values into words, in a
// scratch folder of the object's own, and the words are read back and compared before they go over the file.
//
// As with QSettings, the objects of one process on one file share its settings: what one sets, the others read
// at once. What another program changed in the file is kept as QSettings keeps it: a new object and every sync
// read the file again when it changed since it was last read or written here, and the keys set or removed here
// since the last sync win. A sync that would write the file as it is writes nothing. An object is made and
// destroyed on one thread, but its calls may come from any: the calls on one file take turns, a write holding the
// others back until it is done.
class SettingsFile {
public:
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
    // goes only to the caller, who tells onFailure on that thread.
    std::optional<std::string> setValueAndWrite(const QString& key, const QVariant& value);

    // Told of every sync that fails.
    std::function<void(const std::string& reason)> onFailure;

private:
    struct Shared {
        // Held by every call on the file, for as long as it reads or writes.
        std::mutex lock;
        QSettings::SettingsMap values;
        // Set or removed since the last sync that wrote.
        std::set<QString> changed;
        // The file's bytes as last read or written here.
        std::optional<QByteArray> known;
    };

    std::optional<std::string> write();
    // Takes in what another program changed in the file since it was last read or written here.
    void takeOthersChanges();
    // The file's bytes; empty for a missing file, none for one that cannot be read.
    std::optional<QByteArray> fileBytes() const;
    // The settings that INI text holds, read by QSettings from a scratch file of a name never used before, so
    // that QSettings' cache of the files it has read never answers instead; none without a scratch folder.
    std::optional<QSettings::SettingsMap> parse(const QByteArray& text);
    // The INI text of the settings, as QSettings writes it, checked whole; none when it could not be made.
    std::optional<QByteArray> text(const QSettings::SettingsMap& values);
    QString scratchFile();

    QString path_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QTemporaryDir> scratch_;
    quint64 scratchFiles_ = 0;
};

} // namespace quillop
