#include "Runtime/SettingsFile.h"

#include "Runtime/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace quillop {

namespace {

// The least room that the INI text of the settings takes: every key and value as it is, before any quoting.
qint64 leastTextSize(const QSettings::SettingsMap& values) {
    qint64 size = 0;
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        size += value.key().toUtf8().size() + 2;
        if (value->typeId() == QMetaType::QStringList) {
            for (const QString& item : value->toStringList()) size += item.toUtf8().size() + 2;
        } else {
            size += value->toByteArray().size();
        }
    }
    return size;
}

qint64 milliseconds(const timespec& time) {
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

// QSettings knows a file it has read by its size and its time to the millisecond, and reads it again only when
// one of them changed: a version written within the same millisecond as the one it replaces, at the same size,
// would be taken for it by every QSettings of the process that read that one (the tests', a printer's reader).
// Each version gets a later time than the one before.
void keepTimesApart(const QByteArray& name, const std::optional<timespec>& before) {
    struct stat now {};
    if (!before || ::stat(name.constData(), &now) != 0) return;
    if (milliseconds(now.st_mtim) > milliseconds(*before)) return;
    const qint64 later = milliseconds(*before) + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(later / 1000), long(later % 1000) * 1'000'000}};
    ::utimensat(AT_FDCWD, name.constData(), times, 0);
}

QSettings::SettingsMap readIni(const QString& path) {
    const QSettings settings(path, QSettings::IniFormat);
    QSettings::SettingsMap values;
    for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
    return values;
}

// Two names of one file.
bool sameFile(const QString& one, const QString& other) {
    struct stat a {
    }, b{};
    return ::stat(QFile::encodeName(one).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

struct SettingsFile::Contents {
    // None for a file that cannot be read, empty for a missing one; of a file larger than the bound, the whole
    // lines within the bound.
    std::optional<QByteArray> bytes;
    qint64 size = 0;

    bool tooLarge() const { return size >= tooLargeBytes; }
};

SettingsFile::SettingsFile(QString path, std::set<QString> ownKeys) : path_(std::move(path)) {
    // The objects alive on one file, by its absolute path.
    static std::map<QString, std::weak_ptr<Shared>> alive;
    std::weak_ptr<Shared>& entry = alive[QFileInfo(path_).absoluteFilePath()];
    shared_ = entry.lock();
    const auto scratchDone = qScopeGuard([this] { scratch_.reset(); });
    if (shared_) {
        const std::lock_guard held(shared_->lock);
        takeOthersChanges();
        return;
    }
    shared_ = std::make_shared<Shared>(std::move(ownKeys));
    entry = shared_;
    const std::lock_guard held(shared_->lock);
    if (QFileInfo(path_).size() >= tooLargeBytes) {
        // Kept aside and replaced at once by the own settings read of it, so that no other program finds it so large
        // either. A write that fails here is tried again at the next sync, which tells why.
        write();
        return;
    }
    shared_->known = contents().bytes;
    std::variant<QSettings::SettingsMap, std::string> read =
        shared_->known ? parse(*shared_->known) : std::variant<QSettings::SettingsMap, std::string>(std::string());
    if (auto* values = std::get_if<QSettings::SettingsMap>(&read))
        shared_->values = std::move(*values);
    else
        shared_->values = readIni(path_);
}

SettingsFile::~SettingsFile() = default;

QVariant SettingsFile::value(const QString& key) const {
    const std::lock_guard held(shared_->lock);
    return shared_->values.value(key);
}

bool SettingsFile::contains(const QString& key) const {
    const std::lock_guard held(shared_->lock);
    return shared_->values.contains(key);
}

void SettingsFile::setValue(const QString& key, const QVariant& value) {
    const std::lock_guard held(shared_->lock);
    shared_->values.insert(key, value);
    shared_->changed.insert(key);
}

void SettingsFile::remove(const QString& key) {
    const std::lock_guard held(shared_->lock);
    shared_->values.remove(key);
    shared_->changed.insert(key);
}

std::optional<SettingsFile::KeptAside> SettingsFile::keptAside() const {
    const std::lock_guard held(shared_->lock);
    return shared_->keptAside;
}

std::optional<std::string> SettingsFile::sync() {
    Written written;
    {
        const std::lock_guard held(shared_->lock);
        written = writeNoting();
    }
    tell(written);
    return written.failure;
}

SettingsFile::Written SettingsFile::setValueAndWrite(const QString& key, const QVariant& value) {
    const std::lock_guard held(shared_->lock);
    shared_->values.insert(key, value);
    shared_->changed.insert(key);
    return writeNoting();
}

void SettingsFile::tell(const Written& written) const {
    if (written.keptAside && onKeptAside) onKeptAside(*written.keptAside);
    if (written.failure && onFailure) onFailure(*written.failure);
    if (!written.failure && onSaved) onSaved();
}

SettingsFile::Written SettingsFile::writeNoting() {
    const std::optional<KeptAside> before = shared_->keptAside;
    Written written{write(), std::nullopt};
    if (shared_->keptAside != before) written.keptAside = shared_->keptAside;
    return written;
}

std::optional<std::string> SettingsFile::takeOthersChanges() {
    const Contents now = contents();
    if (!now.bytes) return std::nullopt;
    const std::optional<std::string> failure =
        now.tooLarge() ? keepAside(KeptAside::Why::tooLarge, now.size) : std::nullopt;
    shared_->replace = now.tooLarge();
    if (now.bytes == shared_->known) return failure;
    std::variant<QSettings::SettingsMap, std::string> read = parse(*now.bytes);
    auto* theirs = std::get_if<QSettings::SettingsMap>(&read);
    if (!theirs) return failure;
    // What replaces a file too large to read holds nothing that no one here knows of: the junk of another program
    // that made it so large would soon take the new one past the bound again.
    if (now.tooLarge()) *theirs = ownSettings(*theirs);
    for (const QString& key : shared_->changed) {
        if (const auto ours = shared_->values.constFind(key); ours != shared_->values.cend())
            theirs->insert(key, *ours);
        else
            theirs->remove(key);
    }
    shared_->values = std::move(*theirs);
    shared_->known = now.bytes;
    return failure;
}

std::optional<std::string> SettingsFile::keepAside(KeptAside::Why why, qint64 bytes) {
    // The one kept aside last, not replaced since (the write that was to replace it failed), is the same file under
    // both names. Any other is kept again, under a name of its own, whatever was kept before.
    if (shared_->keptAside && sameFile(path_, shared_->keptAside->path)) return std::nullopt;
    const CopyAside kept = keepFileAside(path_);
    if (!kept.kept.written())
        return std::string(why == KeptAside::Why::tooLarge ? "the file is too large" : "the file is damaged") +
               " and couldn't be kept aside: " + kept.kept.failure;
    shared_->keptAside = KeptAside{why, bytes, kept.path};
    return std::nullopt;
}

QSettings::SettingsMap SettingsFile::ownSettings(const QSettings::SettingsMap& values) const {
    QSettings::SettingsMap own;
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        if (shared_->ownKeys.contains(value.key()) || shared_->changed.contains(value.key()))
            own.insert(value.key(), *value);
    return own;
}

std::variant<QByteArray, SettingsFile::Unworded> SettingsFile::narrow(const Unworded& failed) {
    QSettings::SettingsMap own = ownSettings(shared_->values);
    if (own.size() == shared_->values.size()) return failed;
    std::variant<QByteArray, Unworded> made = text(own);
    if (std::holds_alternative<Unworded>(made)) return failed;
    const KeptAside::Why why =
        failed.kind == Unworded::Kind::tooLarge ? KeptAside::Why::tooLarge : KeptAside::Why::readsBackOtherwise;
    if (std::optional<std::string> failure = keepAside(why, QFileInfo(path_).size()))
        return Unworded{Unworded::Kind::system, *failure};
    shared_->values = std::move(own);
    return made;
}

std::optional<std::string> SettingsFile::write() {
    const auto scratchDone = qScopeGuard([this] { scratch_.reset(); });
    if (std::optional<std::string> failure = takeOthersChanges()) return failure;
    std::variant<QByteArray, Unworded> made = text(shared_->values);
    // Settings that another program's keys or values keep from being written again leave with the file they came
    // in, and the own settings replace it: else no change would ever be saved again.
    if (const auto* failed = std::get_if<Unworded>(&made); failed && failed->kind != Unworded::Kind::system)
        made = narrow(Unworded(*failed));
    if (const auto* failure = std::get_if<Unworded>(&made)) return failure->reason;
    const QByteArray& words = std::get<QByteArray>(made);
    if (words == shared_->known && !shared_->replace) {
        shared_->changed.clear();
        return std::nullopt;
    }
    const QByteArray name = QFile::encodeName(path_);
    struct stat old {};
    const std::optional<timespec> before =
        ::stat(name.constData(), &old) == 0 ? std::optional(old.st_mtim) : std::nullopt;
    const FileWrite written = writeFileAtomically(path_, words);
    if (!written.written()) return written.failure;
    keepTimesApart(name, before);
    shared_->known = words;
    shared_->replace = false;
    shared_->changed.clear();
    return std::nullopt;
}

SettingsFile::Contents SettingsFile::contents() const {
    QFile file(path_);
    if (!file.exists()) return {QByteArray(), 0};
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Never more than the bound, which tells a file too large to read: that one is read only as far as its lines
    // are whole within the bound, and its size says enough.
    QByteArray bytes = file.read(tooLargeBytes);
    if (file.error() != QFileDevice::NoError) return {};
    const qint64 size = std::max(file.size(), qint64(bytes.size()));
    if (size >= tooLargeBytes) bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return {std::move(bytes), size};
}

std::variant<QString, std::string> SettingsFile::scratchFile() {
    if (!scratch_) {
        // As QSettings does, the file's folder is made when missing.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        scratch_ = std::make_unique<ScratchFolder>(path_);
    }
    if (scratch_->path().isEmpty()) return scratch_->failure();
    // A name never used before in the process, whatever the folder's name.
    static std::atomic<quint64> made{0};
    return QDir(scratch_->path()).filePath(QString::number(++made) + ".ini");
}

std::variant<QSettings::SettingsMap, std::string> SettingsFile::parse(const QByteArray& text) {
    if (text.isEmpty()) return QSettings::SettingsMap();
    const std::variant<QString, std::string> scratch = scratchFile();
    if (auto* failure = std::get_if<std::string>(&scratch)) return *failure;
    const QString& name = std::get<QString>(scratch);
    if (const FileWrite written = writeFileAtomically(name, text); !written.written()) return written.failure;
    QSettings::SettingsMap values = readIni(name);
    QFile::remove(name);
    return values;
}

std::variant<QByteArray, SettingsFile::Unworded> SettingsFile::text(const QSettings::SettingsMap& values) {
    if (values.isEmpty()) return QByteArray();
    std::variant<QString, std::string> scratch = scratchFile();
    if (auto* failure = std::get_if<std::string>(&scratch)) return Unworded{Unworded::Kind::system, *failure};
    const QString name = std::get<QString>(scratch);
    QSettings::Status status = QSettings::NoError;
    {
        QSettings writer(name, QSettings::IniFormat);
        for (auto value = values.cbegin(); value != values.cend(); ++value) writer.setValue(value.key(), *value);
        writer.sync();
        status = writer.status();
    }
    const qint64 size = QFileInfo(name).size();
    const std::optional<QByteArray> words = readSmallFile(name, tooLargeBytes - 1);
    QFile::remove(name);
    if (size >= tooLargeBytes)
        return Unworded{Unworded::Kind::tooLarge, "they would take " + std::to_string(tooLargeBytes / (1024 * 1024)) +
                                                      " MiB or more, too much to be read back"};
    // The writer may have been cut short without a word: only text that reads back as the settings will do.
    if (status == QSettings::NoError && words) {
        std::variant<QSettings::SettingsMap, std::string> back = parse(*words);
        if (auto* failure = std::get_if<std::string>(&back)) return Unworded{Unworded::Kind::system, *failure};
        if (std::get<QSettings::SettingsMap>(back) == values) return *words;
    }
    // QSettings takes a short write for success, as on a full disk, where it left an empty or cut copy: a write
    // of as many bytes as the settings take at the least meets what stopped it and tells it in the system's words.
    scratch = scratchFile();
    if (auto* failure = std::get_if<std::string>(&scratch)) return Unworded{Unworded::Kind::system, *failure};
    const QString probe = std::get<QString>(scratch);
    const FileWrite room = writeFileAtomically(probe, QByteArray(std::max(size + 1, leastTextSize(values)), '\0'));
    QFile::remove(probe);
    if (!room.written()) return Unworded{Unworded::Kind::system, room.failure};
    return Unworded{Unworded::Kind::readsBackOtherwise, "they didn't read back as they were written"};
}

} // namespace quillop
