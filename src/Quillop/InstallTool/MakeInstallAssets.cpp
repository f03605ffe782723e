// What installing the application puts beside the program, made from the application's own code: the brand
// icon at the icon theme's sizes, and the launcher entry for the installed program.
//
//   quillop_make_install_assets icons FOLDER          FOLDER/hicolor/NxN/apps/<identifier>.png for each size
//   quillop_make_install_assets entry PROGRAM FILE    the launcher entry that starts PROGRAM, written to FILE
#include "Brand/Brand.h"
#include "Quillop/Shell/LauncherEntry.h"
#include "Runtime/FileWriting.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <initializer_list>

namespace {

// The hicolor sizes the brand art fills at a whole scale: 16 cells across, 1 to 32 pixels a cell.
constexpr std::initializer_list<int> iconSizes = {16, 32, 48, 64, 128, 256, 512};

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).path())) {
        std::fprintf(stderr, "cannot make the folder of %s\n", qPrintable(path));
        return false;
    }
    const quillop::FileWrite written = quillop::writeFileAtomically(path, bytes);
    if (!written.written()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), written.failure.c_str());
        return false;
    }
    return true;
}

bool writeIcons(const QString& folder) {
    for (const int size : iconSizes) {
        const auto png = quillop::Brand::logoPNG(size);
        if (!png) return false;
        const QString path =
            QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(folder).arg(size).arg(quillop::launcherIconName());
        if (!writeFile(path, QByteArray::fromStdString(*png))) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == "icons" && argc == 3) return writeIcons(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (what == "entry" && argc == 4) {
        const QString program = QString::fromLocal8Bit(argv[2]);
        return writeFile(QString::fromLocal8Bit(argv[3]), quillop::launcherEntryText(program, true).toUtf8()) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s icons FOLDER | entry PROGRAM FILE\n", argv[0]);
    return 2;
}
