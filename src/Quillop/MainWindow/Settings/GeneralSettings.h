#pragma once

#include "Quillop/Model/AppModel.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillop {

class Updates;

// The General settings page: whether the application starts at login, and the software updates: the daily
// check, the running version and a check at once. Everything lives in the model and the updates; the page only
// shows it and hands changes on.
class GeneralSettings final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* launchAtLoginTitle = "Launch at login";
    static constexpr const char* launchNote =
        "Quillop lives in the menu bar, as a little printer. Its window opens from there, or when you open the app "
        "again.";
    static constexpr const char* updatesHeader = "Updates";
    static constexpr const char* dailyTitle = "Check for updates daily";
    static constexpr const char* versionLabel = "Version";
    static constexpr const char* checkNowTitle = "Check Now…";

    GeneralSettings(AppModel& model, Updates& updates, QWidget* parent = nullptr);

    QCheckBox& launchAtLogin() const { return *launchAtLogin_; }
    QCheckBox& daily() const { return *daily_; }
    QLabel& version() const { return *version_; }
    QPushButton& checkNow() const { return *checkNow_; }

private:
    void refresh();

    AppModel& model_;
    Updates& updates_;
    QCheckBox* launchAtLogin_;
    QCheckBox* daily_;
    QLabel* version_;
    QPushButton* checkNow_;
};

} // namespace quillop
