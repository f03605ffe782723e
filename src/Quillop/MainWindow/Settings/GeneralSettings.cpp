/*
 * Lays out the login switch and the update controls, and ties them to the model and the updater. A
 * click goes straight to one of these two objects; their change signals lead back to refresh(),
 * which reads all the values again. The page therefore holds no setting of its own, and both
 * objects must outlive it. The version is the exception to the refreshing: it is read once, on
 * construction.
 */
#include "Quillop/MainWindow/Settings/GeneralSettings.h"

#include "Quillop/MainWindow/Settings/SettingsSection.h"
#include "Quillop/Shell/Updates.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillop {

GeneralSettings::GeneralSettings(AppModel& model, Updates& updates, QWidget* parent)
    : QWidget(parent), model_(model), updates_(updates) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    auto* login = new SettingsSection(this);
    launchAtLogin_ = new QCheckBox(launchAtLoginTitle, login);
    login->form().addRow(launchAtLogin_);
    login->setNote(launchNote);
    column->addWidget(login);
    // The model adds or removes the login item, and on failure moves the switch back to what the item is.
    connect(launchAtLogin_, &QCheckBox::toggled, this, [this](bool on) { model_.setLaunchAtLogin(on); });

    auto* updating = new SettingsSection(this);
    updating->setHeader(updatesHeader);
    daily_ = new QCheckBox(dailyTitle, updating);
    updating->form().addRow(daily_);
    // The updater announces the change through checksAutomaticallyChanged, which brings the box in
    // line with what it holds.
    connect(daily_, &QCheckBox::toggled, this, [this](bool on) { updates_.setChecksAutomatically(on); });

    auto* versionRow = new QWidget(updating);
    auto* row = new QHBoxLayout(versionRow);
    row->setContentsMargins(0, 0, 0, 0);
    version_ = new QLabel(QString::fromStdString(updates_.version()), versionRow);
    version_->setTextFormat(Qt::PlainText);
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    checkNow_ = new QPushButton(checkNowTitle, versionRow);
    // In a dialog, an auto-default button can be pressed by Return while the focus is elsewhere;
    // this one should start a check only when it is pressed itself.
    checkNow_->setAutoDefault(false);
    // At the trailing edge, as the values of the other settings rows.
    row->addStretch(1);
    row->addWidget(version_);
    row->addWidget(checkNow_);
    updating->form().addRow(versionLabel, versionRow);
    // The updater shows its own progress and result.
    connect(checkNow_, &QPushButton::clicked, this, [this] { updates_.checkForUpdates(); });
    column->addWidget(updating);
    column->addStretch(1);

    // Connected before the first refresh(), which gives the controls their starting values.
    connect(&model_, &AppModel::launchAtLoginChanged, this, [this] { refresh(); });
    connect(&updates_, &Updates::checksAutomaticallyChanged, this, [this] { refresh(); });
    connect(&updates_, &Updates::canCheckChanged, this, [this] { refresh(); });
    refresh();
}

void GeneralSettings::refresh() {
    // setChecked() emits toggled when the value changes, and the handlers above would write it
    // back as if the user had clicked. Both blockers last until the end of the method.
    const QSignalBlocker quietLogin(launchAtLogin_);
    const QSignalBlocker quietDaily(daily_);
    launchAtLogin_->setChecked(model_.launchAtLogin());
    daily_->setChecked(updates_.checksAutomatically());
    // Follows canCheckChanged, so the button is disabled for as long as the updater reports that
    // it can't check.
    checkNow_->setEnabled(updates_.canCheck());
}

} // namespace quillop
