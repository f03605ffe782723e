#include "Runtime/SettingsFile.h"

#include "Runtime/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace quillop {

namespace {

// Far beyond any settings file the application writes; a larger one is left to QSettings to read as it stands.
constexpr qint64 maxSettingsBytes = 16 * 1024 * 1024;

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

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    // The objects alive on one file, by its absolute path.
    static std::map<QString, std::weak_ptr<Shared>> alive;
    std::weak_ptr<Shared>& entry = alive[QFileInfo(path_).absoluteFilePath()];
    shared_ = entry.lock();
    if (shared_) {
        const std::lock_guard held(shared_->lock);
        takeOthersChanges();
        return;
    }
    shared_ = std::make_shared<Shared>();
    entry = shared_;
    shared_->known = fileBytes();
    std::optional<QSettings::SettingsMap> read = shared_->known ? parse(*shared_->known) : std::nullopt;
    shared_->values = read ? std::move(*read) : readIni(path_);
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

std::optional<std::string> SettingsFile::sync() {
    std::optional<std::string> failure;
    {
        const std::lock_guard held(shared_->lock);
        failure = write();
    }
    if (failure && onFailure) onFailure(*failure);
    return failure;
}

std::optional<std::string> SettingsFile::setValueAndWrite(const QString& key, const QVariant& value) {
    const std::lock_guard held(shared_->lock);
    shared_->values.insert(key, value);
    shared_->changed.insert(key);
    return write();
}

void SettingsFile::takeOthersChanges() {
    const std::optional<QByteArray> now = fileBytes();
    if (!now || now == shared_->known) return;
    std::optional<QSettings::SettingsMap> theirs = parse(*now);
    if (!theirs) return;
    for (const QString& key : shared_->changed) {
        if (const auto ours = shared_->values.constFind(key); ours != shared_->values.cend())
            theirs->insert(key, *ours);
        else
            theirs->remove(key);
    }
    shared_->values = std::move(*theirs);
    shared_->known = now;
}

std::optional<std::string> SettingsFile::write() {
    takeOthersChanges();
    const std::optional<QByteArray> words = text(shared_->values);
    if (!words) return "couldn't write a temporary copy in " + QDir::toNativeSeparators(QDir::tempPath()).toStdString();
    if (words == shared_->known) {
        shared_->changed.clear();
        return std::nullopt;
    }
    // As QSettings does, the file's folder is made when missing.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const QByteArray name = QFile::encodeName(path_);
    struct stat old {};
    const std::optional<timespec> before =
        ::stat(name.constData(), &old) == 0 ? std::optional(old.st_mtim) : std::nullopt;
    const FileWrite written = writeFileAtomically(path_, *words);
    if (!written.written()) return written.failure;
    keepTimesApart(name, before);
    shared_->known = *words;
    shared_->changed.clear();
    return std::nullopt;
}

std::optional<QByteArray> SettingsFile::fileBytes() const {
    QFile file(path_);
    if (!file.exists()) return QByteArray();
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxSettingsBytes) return std::nullopt;
    const QByteArray bytes = file.read(maxSettingsBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxSettingsBytes) return std::nullopt;
    return bytes;
}

QString SettingsFile::scratchFile() {
    if (!scratch_ || !scratch_->isValid())
        scratch_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quillop-settings-XXXXXX");
    if (!scratch_->isValid()) return {};
    return scratch_->filePath(QString::number(++scratchFiles_) + ".ini");
}

std::optional<QSettings::SettingsMap> SettingsFile::parse(const QByteArray& text) {
    if (text.isEmpty()) return QSettings::SettingsMap();
    const QString scratch = scratchFile();
    if (scratch.isEmpty() || !writeFileAtomically(scratch, text).written()) return std::nullopt;
    QSettings::SettingsMap values = readIni(scratch);
    QFile::remove(scratch);
    return values;
}

std::optional<QByteArray> SettingsFile::text(const QSettings::SettingsMap& values) {
    if (values.isEmpty()) return QByteArray();
    const QString scratch = scratchFile();
    if (scratch.isEmpty()) return std::nullopt;
    {
        QSettings writer(scratch, QSettings::IniFormat);
        for (auto value = values.cbegin(); value != values.cend(); ++value) writer.setValue(value.key(), *value);
        writer.sync();
        if (writer.status() != QSettings::NoError) {
            QFile::remove(scratch);
            return std::nullopt;
        }
    }
    const std::optional<QByteArray> words = readSmallFile(scratch, maxSettingsBytes);
    QFile::remove(scratch);
    // The writer may have been cut short without a word: only text that reads back as the settings will do.
    if (!words || parse(*words) != values) return std::nullopt;
    return words;
}

} // namespace quillop
