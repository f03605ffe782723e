/*
 * Puts together the desktop entry's text, and judges from such a text whether the menu lists it.
 */
#include "Quillop/Shell/LauncherEntry.h"

#include "Quillop/Hub/HubAppIdentity.h"
#include "Quillop/Shell/DesktopEntryFile.h"

namespace quillop {

QString launcherIconName() {
    return QString::fromLatin1(appIdentifier.data(), qsizetype(appIdentifier.size()));
}

QString launcherEntryFileName() {
    return launcherIconName() + ".desktop";
}

QString launcherEntryText(const QString& program, bool listed) {
    // One arg call fills all three places, so a "%1" inside the program's path isn't filled in
    // turn. "%u" carries no number and stays for the launcher to replace with the link.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillop\n"
                          "Comment=Prints on a small Bluetooth thermal printer\n"
                          "Icon=%1\n"
                          "Exec=%2 %u\n"
                          "Terminal=false\n"
                          "Categories=Utility;\n"
                          "MimeType=x-scheme-handler/quillop;\n"
                          "%3")
        .arg(launcherIconName(), desktopExecArgument(program), listed ? QString() : QStringLiteral("NoDisplay=true\n"));
}

bool isListedEntry(const QByteArray& text) {
    // A missing key compares unequal to "true", so an entry with neither key is listed.
    return desktopEntryValue(text, "NoDisplay") != QStringLiteral("true") &&
           desktopEntryValue(text, "Hidden") != QStringLiteral("true");
}

} // namespace quillop
