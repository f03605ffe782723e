/*
 * Passes the bytes to the atomic writer, told to keep an existing file, and turns its result into
 * this type's outcomes.
 */
#include "Quillop/ScreenPaper/NewFile.h"

#include "Runtime/FileWriting.h"

namespace quillop {

NewFile NewFile::write(const QString& path, const std::vector<std::uint8_t>& bytes) {
    const FileWrite written = writeFileAtomically(
        path, QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), ExistingFile::keep);
    switch (written.outcome) {
    case FileWrite::Outcome::written:
        return {Outcome::written, {}};
    case FileWrite::Outcome::taken:
        return {Outcome::taken, {}};
    case FileWrite::Outcome::failed:
        break;
    }
    // The only outcome with a reason; a taken name leaves it empty.
    return {Outcome::failed, written.failure};
}

} // namespace quillop
