#include "Quillop/ScreenPaper/NewFile.h"

#include <QFile>
#include <QFileInfo>

namespace quillop {

NewFile NewFile::write(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Something has the name, a dangling link included.
        const QFileInfo there(path);
        if (there.exists() || there.isSymLink()) return {Outcome::taken, {}};
        return {Outcome::failed, file.errorString().toStdString()};
    }
    const auto size = qint64(bytes.size());
    const bool whole = file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush();
    file.close();
    if (whole && file.error() == QFileDevice::NoError) return {Outcome::written, {}};
    const std::string failure = file.errorString().toStdString();
    file.remove();
    return {Outcome::failed, failure};
}

} // namespace quillop
