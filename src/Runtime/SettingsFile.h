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
// A file of tooLargeBytes or more is never read whole: it is kept aside as it is (keepFileAside), the settings of
// the object's own keys are read from it up to the bound, and those replace it, at once when it is found as the
// settings are first read, else at the sync that finds it. A file whose settings cannot be written again for what
// they hold (they would not read back as they were, or would take the bound or more, as another program's junk makes
// them) is kept aside in the same way by the sync that finds so, when the settings of its own keys alone can be
// written. Each file found so is kept under a name of its own, however many were kept before; one that cannot be kept
// aside is never replaced: every sync then fails.
class SettingsFile {
public:
    // The bound: a file of this many bytes or more is too large to read. Far beyond any settings file the
    // application writes.
    static constexpr qint64 tooLargeBytes = 16 * 1024 * 1024;

    // `ownKeys` are the keys of the settings that the owner itself reads or writes: a file kept aside leaves these.
    // The objects on one file share the keys of the first.
    SettingsFile(QString path, std::set<QString> ownKeys);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& path() const { return path_; }

    // Invalid when the key is absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // A file kept aside under a name of its own.
    struct KeptAside {
        enum class Why {
            // Too large to read, or to be written again with the settings it holds.
            tooLarge,
            // Its settings would not read back as they were.
            readsBackOtherwise,
        };
        Why why = Why::tooLarge;
        // Its size.
        qint64 bytes = 0;
        // Where it was kept: beside the file.
        QString path;
        bool operator==(const KeptAside&) const = default;
    };
    // What a write did.
    struct Written {
        // Why it failed, in the system's words without a full stop; none when the settings were written.
        std::optional<std::string> failure;
        // The file it kept aside.
        std::optional<KeptAside> keptAside;
    };

    // Writes the settings over the file: none when they were written, else why not, in the system's words
    // without a full stop. Then the file is as it was, the values here stay as they were set (the next sync
    // writes them all), and onFailure hears the reason.
    std::optional<std::string> sync();
    // setValue and sync as one, for a thread other than the one that made the object: what it did goes only to
    // the caller, who tells it on the object's own thread.
    Written setValueAndWrite(const QString& key, const QVariant& value);
    // Tells onKeptAside, then onFailure or onSaved, what a write did.
    void tell(const Written& written) const;

    // The last file on this path that was kept aside, by any object on it.
    std::optional<KeptAside> keptAside() const;

    // Told of every sync that fails.
    std::function<void(const std::string& reason)> onFailure;
    // Told of every sync that succeeds: the file holds the settings as they are here.
    std::function<void()> onSaved;
    // Told of a sync that kept the file aside (before it wrote, or failed to write, the settings).
    std::function<void(const KeptAside&)> onKeptAside;

private:
    struct Shared {
        explicit Shared(std::set<QString> keys) : ownKeys(std::move(keys)) {}
        const std::set<QString> ownKeys;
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
    // Why the settings could not be put into words.
    struct Unworded {
        enum class Kind {
            // They would take the bound or more.
            tooLarge,
            // They would not read back as they are.
            readsBackOtherwise,
            // The system's: no room, no scratch folder.
            system,
        };
        Kind kind = Kind::system;
        // In the system's words, or the settings', without a full stop.
        std::string reason;
    };

    std::optional<std::string> write();
    // write, and the file it kept aside.
    Written writeNoting();
    // Takes in what another program changed in the file since it was last read or written here, keeping aside a
    // file too large to read; why the file must not be replaced, when it must not.
    std::optional<std::string> takeOthersChanges();
    // Keeps the file aside, unless it is the one kept aside last; why it could not be, when it could not.
    std::optional<std::string> keepAside(KeptAside::Why why, qint64 bytes);
    // Settings that cannot be written for what they hold, narrowed to the own keys and the keys set here, and the
    // file they came in kept aside. The words of the narrowed settings, or why there are none: `failed` when there
    // is nothing to narrow or the narrowed settings cannot be written either, else why the file could not be kept
    // aside.
    std::variant<QByteArray, Unworded> narrow(const Unworded& failed);
    // The settings of the own keys, and of the keys set here since the last sync.
    QSettings::SettingsMap ownSettings(const QSettings::SettingsMap& values) const;
    Contents contents() const;
    // The settings that INI text holds, read by QSettings from a scratch file of a name never used before, so
    // that QSettings' cache of the files it has read never answers instead; or why it could not be read.
    std::variant<QSettings::SettingsMap, std::string> parse(const QByteArray& text);
    // The INI text of the settings, as QSettings writes it, checked whole; or why it could not be made.
    std::variant<QByteArray, Unworded> text(const QSettings::SettingsMap& values);
    // A new scratch file's name in the scratch folder, made on first use; or why there is none.
    std::variant<QString, std::string> scratchFile();

    QString path_;
    std::shared_ptr<Shared> shared_;
    // The scratch folder of the read or write under way; removed when it ends.
    std::unique_ptr<ScratchFolder> scratch_;
};

} // namespace quillop
