#include "Quillop/Model/AppSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace quillop {

namespace {

// Every key that some part of the application reads or writes. A damaged settings file is replaced by the settings
// of these keys: one that is missing here is left behind in the copy kept aside. In order: the model's, the local
// server's and AirPrint's, the hub's, the updater's, the printers' (the kept list, the one kept before it, a list
// that could not be read, and a printer's own) and the main window's frame.
std::set<QString> ownKeys() {
    return {"markdown",
            "textSize",
            "hideChecked",
            "imageRotation",
            "lighterWhenHot",
            "intensity",
            "printOn",
            "simulate",
            "serverEnabled",
            "serverPort",
            "airPrintEnabled",
            "airPrintName",
            "airPrintTone",
            "printerUUID",
            "hubAccount",
            "hubSiteURL",
            "installId",
            "updateFeedURL",
            "checkForUpdatesDaily",
            "lastUpdateCheck",
            "keptPrinters",
            "keptPrinter",
            "keptPrinters.unreadable",
            "adjustIntensityDuringPrint",
            "Quillop"};
}

} // namespace

AppSettings::AppSettings() : settings_(filePath(), ownKeys()) {}

QString AppSettings::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Quillop/Quillop.conf";
}

std::optional<std::string> AppSettings::text(const char* key) const {
    const QVariant value = settings_.value(QString::fromLatin1(key));
    if (!value.isValid() || value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString().toStdString();
}

std::optional<bool> AppSettings::boolean(const char* key) const {
    const auto stored = text(key);
    if (stored == "true") return true;
    if (stored == "false") return false;
    return std::nullopt;
}

std::optional<int> AppSettings::integer(const char* key) const {
    const auto stored = text(key);
    if (!stored) return std::nullopt;
    bool ok = false;
    const int value = QString::fromStdString(*stored).toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

void AppSettings::setText(const char* key, const std::string& value) {
    settings_.setValue(QString::fromLatin1(key), QString::fromStdString(value));
    sync();
}

SettingsFile::Written AppSettings::writeText(const char* key, const std::string& value) {
    return settings_.setValueAndWrite(QString::fromLatin1(key), QString::fromStdString(value));
}

void AppSettings::setBoolean(const char* key, bool value) {
    setText(key, value ? "true" : "false");
}

void AppSettings::setInteger(const char* key, int value) {
    setText(key, std::to_string(value));
}

void AppSettings::remove(const char* key) {
    settings_.remove(QString::fromLatin1(key));
    sync();
}

void AppSettings::sync() {
    settings_.sync();
}

} // namespace quillop
